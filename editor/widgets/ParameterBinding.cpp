/*
 * Forwards a widget's reads, writes and edit brackets to the instrument. Each call checks for a
 * null instrument, so widgets can be built without one.
 */
#include "ParameterBinding.h"

#include "InstrumentInterface.h"

namespace vornix {

ParameterBinding::ParameterBinding (InstrumentInterface* instrumentInterface, int index, AParameterReceptor& listener)
    : instrument (instrumentInterface), parameter (index), receptor (listener)
{
    // Widgets pass themselves here while still under construction, so this code stores the address
    // and calls nothing on it.
    if (instrument != nullptr)
        instrument->addReceptor (parameter, &receptor);
}

ParameterBinding::~ParameterBinding()
{
    // Needs the instrument to be still alive, so it must outlive the binding.
    if (instrument != nullptr)
        instrument->removeReceptor (parameter, &receptor);
}

float ParameterBinding::get() const
{
    return instrument != nullptr ? instrument->getParameter (parameter) : 0.0f;
}

void ParameterBinding::set (float value)
{
    if (instrument != nullptr)
        instrument->setParameter (parameter, value);
}

void ParameterBinding::beginEdit()
{
    if (instrument != nullptr)
        instrument->beginEdit (parameter);
}

void ParameterBinding::endEdit()
{
    if (instrument != nullptr)
        instrument->endEdit (parameter);
}

} // namespace vornix
