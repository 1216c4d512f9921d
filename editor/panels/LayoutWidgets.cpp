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
#include "TableFile.h"

namespace vornix::layoutWidgets {

AComponent* addLayoutWidget (APanel& panel, const resources::LayoutItem& item)
{
    const int descriptor = resources::toInt (item.descriptor, -1);
    if (item.kind == "knob")
        return panel.addKnob (descriptor, item.id, item.x, item.y);
    if (item.kind == "slider")
        return panel.addSlider (descriptor, item.id, item.x, item.y);
    if (item.kind == "switch")
        return panel.addSwitch (descriptor, item.id, item.x, item.y);
    if (item.kind == "kick")
        return panel.addKickButton (descriptor, item.id, item.x, item.y);
    if (item.kind == "lamp")
        return panel.addLamp (descriptor, item.id, item.x, item.y);
    return cableJacks::addLayoutJack (panel, item);
}

void addPanelWidgets (APanel& panel, const std::string& panelName)
{
    for (const resources::LayoutItem& item : panelLayoutTable())
        if (item.panel == panelName)
            addLayoutWidget (panel, item);
}

} // namespace vornix::layoutWidgets
