/*
 * Turns rows of the panels' layout table into child widgets by handing each row to the factory for
 * its kind; addPanelWidgets walks the table and leaves the choice of factory to addLayoutWidget.
 */
#include "LayoutWidgets.h"

#include "ACable.h"
#include "AKickButton.h"
#include "AKnob.h"
#include "ALamp.h"
#include "APanel.h"
#include "ASlider.h"
#include "ASwitch.h"
#include "CableJacks.h"
#include "PanelTables.h"

namespace vornix::layoutWidgets {

AComponent* addLayoutWidget (APanel& panel, const resources::LayoutItem& item)
{
    using Kind = resources::LayoutKind;
    // A row without a descriptor passes -1 on to the factory as its descriptor number.
    const int descriptor = item.descriptor.value_or (-1);
    switch (item.kind)
    {
        case Kind::knob:
            return panel.addKnob (descriptor, item.id, item.x, item.y);
        case Kind::slider:
            return panel.addSlider (descriptor, item.id, item.x, item.y);
        case Kind::toggle:
            return panel.addSwitch (descriptor, item.id, item.x, item.y);
        case Kind::kick:
            return panel.addKickButton (descriptor, item.id, item.x, item.y);
        case Kind::lamp:
            return panel.addLamp (descriptor, item.id, item.x, item.y);
        case Kind::input:
        case Kind::modulationInput:
        case Kind::output:
            return cableJacks::addLayoutJack (panel, item);
        // These kinds are listed instead of falling under a default, so a compiler that warns
        // about unhandled enumerators points here when LayoutKind gains one.
        case Kind::button:
        case Kind::keyboard:
        case Kind::hitZone:
        case Kind::curveView:
            break;
    }
    return nullptr;
}

void addPanelWidgets (APanel& panel, resources::Panel which)
{
    // A null result needs no handling: that row simply adds nothing.
    for (const resources::LayoutItem& item : panelLayoutTable())
        if (item.panel == which)
            addLayoutWidget (panel, item);
}

} // namespace vornix::layoutWidgets
