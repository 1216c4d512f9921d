#include "ParameterBinding.h"

#include "GuiInterface.h"
#include "InstrumentInterface.h"

namespace vornix {

ParameterBinding::ParameterBinding (InstrumentInterface* instrumentInterface, int index, AParameterReceptor& listener)
    : instrument (instrumentInterface),
      gui (instrumentInterface != nullptr ? instrumentInterface->getGuiInterface() : nullptr),
      parameter (index),
      receptor (listener)
{
    if (gui != nullptr)
        gui->addReceptor (parameter, &receptor);
}

ParameterBinding::~ParameterBinding()
{
    if (gui != nullptr)
        gui->removeReceptor (parameter, &receptor);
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
