/*
 * Builds jacks for a panel, either from explicit arguments or from a layout row. Each factory
 * first looks up the descriptor, then creates the jack, registers it with the connection manager
 * if the instrument has one, and hands it to the panel. addLayoutJack picks the factory by the
 * row's kind.
 */
#include "CableJacks.h"

#include "ACableInput.h"
#include "ACableOutput.h"
#include "AModulationInput.h"
#include "APanel.h"
#include "CableConnectionManager.h"
#include "GuiInterface.h"
#include "InstrumentInterface.h"
#include "PanelLayout.h"

namespace vornix::cableJacks {

namespace {

/** The instrument's jacks are all of the full kind: cables drawn, menus on both ends. */
constexpr int kGroup = 1;

const JackDescriptor* descriptorOf (APanel& panel, int row)
{
    // A panel without a GUI interface is treated like a missing row, so the factories have a
    // single null case to check.
    GuiInterface* gui = panel.getGuiInterface();
    return gui != nullptr ? gui->getJackDescriptor (row) : nullptr;
}

CableConnectionManager* connectionsOf (APanel& panel)
{
    InstrumentInterface* instrument = panel.getInstrumentInterface();
    return instrument != nullptr ? instrument->getConnectionManager() : nullptr;
}

template <typename Input>
Input* placeInput (APanel& panel, Input* jack, const std::string& module, int x, int y)
{
    // Template over the input type so that callers get their own type back. The module name is set
    // here as well as in registerInputJack, so a jack on a panel without a connection manager
    // still has it.
    jack->setPosition (x, y);
    jack->setModuleName (module);
    if (CableConnectionManager* connections = connectionsOf (panel))
        connections->registerInputJack (jack, module);
    panel.addChild (jack);
    return jack;
}

} // namespace

ACableInput* addInputJack (APanel& panel, int descriptor, int id, const std::string& label, const std::string& module, int x, int y)
{
    const JackDescriptor* d = descriptorOf (panel, descriptor);
    // Checked before the jack is created, so a null return leaves nothing to free.
    if (d == nullptr)
        return nullptr;
    return placeInput (panel, new ACableInput (d, panel.getInstrumentInterface(), id, label, kGroup), module, x, y);
}

AModulationInput* addModulationInput (APanel& panel, int descriptor, int id, int amountParameter, const std::string& label,
                                      const std::string& module, int x, int y)
{
    const JackDescriptor* d = descriptorOf (panel, descriptor);
    if (d == nullptr)
        return nullptr;
    return placeInput (panel, new AModulationInput (d, panel.getInstrumentInterface(), id, amountParameter, label, kGroup), module, x, y);
}

ACableOutput* addOutputJack (APanel& panel, int descriptor, int id, const std::string& label, const std::string& module, int x, int y,
                             int colour)
{
    const JackDescriptor* d = descriptorOf (panel, descriptor);
    if (d == nullptr)
        return nullptr;
    auto* jack = new ACableOutput (d, panel.getInstrumentInterface(), id, label, kGroup);
    // Registering before the position and colour are set works because the manager stores the
    // pointer and reads both later, when it syncs cables or starts a drag.
    if (CableConnectionManager* connections = connectionsOf (panel))
        connections->registerOutputJack (jack, module);
    jack->setPosition (x, y);
    jack->setCableColour (colour);
    jack->setModuleName (module);
    panel.addChild (jack);
    return jack;
}

ACable* addLayoutJack (APanel& panel, const resources::LayoutItem& item)
{
    // A row without a descriptor passes -1 on as the row number, leaving the factory's lookup to
    // decide.
    const int descriptor = item.descriptor.value_or (-1);
    switch (item.kind)
    {
        case resources::LayoutKind::input:
            return addInputJack (panel, descriptor, item.id, item.label, item.module, item.x, item.y);
        case resources::LayoutKind::modulationInput:
            return addModulationInput (panel, descriptor, item.id, item.amount, item.label, item.module, item.x, item.y);
        case resources::LayoutKind::output:
            return addOutputJack (panel, descriptor, item.id, item.label, item.module, item.x, item.y, item.colour);
        default:
            return nullptr;
    }
}

} // namespace vornix::cableJacks
