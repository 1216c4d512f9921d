/*
 * Passes the widgets' requests on to the plug-in object, which does the work. Receptor
 * registration goes to the GUI interface instead, and is dropped while none is set. The two text
 * calls add a guard for the caller's buffer around the plug-in's own writing.
 */
#include "InstrumentInterface.h"

#include "GuiInterface.h"
#include "VstInstInterface.h"

namespace vornix {

InstrumentInterface::InstrumentInterface (VstInstInterface* pluginSide) : plugin (pluginSide)
{
}

void InstrumentInterface::setParameter (int index, float value)
{
    plugin->setParameterAutomated (index, value);
}

float InstrumentInterface::getParameter (int index)
{
    return plugin->getParameter (index);
}

void InstrumentInterface::addReceptor (int index, AParameterReceptor* receptor)
{
    if (gui != nullptr)
        gui->addReceptor (index, receptor);
}

void InstrumentInterface::removeReceptor (int index, AParameterReceptor* receptor)
{
    if (gui != nullptr)
        gui->removeReceptor (index, receptor);
}

int InstrumentInterface::getSwitchState (int n)
{
    return plugin->getSwitchState (n);
}

void InstrumentInterface::playNote (int note, int velocity)
{
    plugin->playNote (note, velocity);
}

void InstrumentInterface::releaseNote (int note)
{
    // A release travels as a note with velocity 0, so both directions share the plug-in's
    // playNote.
    plugin->playNote (note, 0);
}

void InstrumentInterface::getParameterDisplayName (int index, char* text, std::size_t size)
{
    if (text == nullptr || size == 0)
        return;
    // Emptied first, so a plug-in that writes nothing leaves an empty string, not the caller's old
    // bytes.
    text[0] = '\0';
    plugin->getParameterDisplayName (index, text, size);
    // Ends the text whatever the plug-in wrote: with size 8, at most 7 characters remain.
    text[size - 1] = '\0';
}

bool InstrumentInterface::formatParameterValue (int index, char* text, std::size_t size)
{
    // Size 0 must be caught before the call, because size - 1 below would wrap round.
    if (text == nullptr || size == 0 || ! plugin->formatParameterValue (index, text, size))
        return false;
    text[size - 1] = '\0';
    return true;
}

void InstrumentInterface::requestWindowSize (int width, int height)
{
    plugin->requestWindowSize (width, height);
}

bool InstrumentInterface::isPanelParameter (int index)
{
    return plugin->isPanelParameter (index);
}

void InstrumentInterface::selectControlParameter (int index)
{
    plugin->selectControlParameter (index);
}

void InstrumentInterface::beginEdit (int index)
{
    plugin->beginEdit (index);
}

void InstrumentInterface::endEdit (int index)
{
    plugin->endEdit (index);
}

} // namespace vornix
