/*
 * Fills the keyboard module from its layout rows and answers a click on its hidden zone with a
 * version box. The constructor makes the keyboard and the zone itself and passes the other rows to
 * layoutWidgets; the zone reports back through hitZoneClicked, which leads to showVersionInfo.
 */
#include "VornakKeyboardPanel.h"

#include "LayoutWidgets.h"
#include "PanelTables.h"
#include "ProductVersion.h"
#include "VornakGuiInterface.h"
#include "VornakKeyboardComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>

namespace vornix {

VornakKeyboardPanel::VornakKeyboardPanel (InstrumentInterface* instrumentInterface, VornakGuiInterface* guiInterface)
    : APanel (instrumentInterface, guiInterface)
{
    for (const resources::LayoutItem& item : panelLayoutTable())
    {
        if (item.panel != resources::Panel::keyboard)
            continue;
        switch (item.kind)
        {
            case resources::LayoutKind::keyboard:
            {
                auto* keyboard = new VornakKeyboardComponent (instrumentInterface, guiInterface);
                // Only the position is set: the keyboard sized itself to its strips in its
                // constructor.
                keyboard->setPosition (item.x, item.y);
                addChild (keyboard);
                break;
            }
            case resources::LayoutKind::hitZone:
            {
                auto* zone = new AHitZone (item.id, this);
                zone->setBounds (item.x, item.y, kVersionZoneWidth, kVersionZoneHeight);
                addChild (zone);
                break;
            }
            default:
                // A row of a kind that addLayoutWidget does not build adds nothing here.
                layoutWidgets::addLayoutWidget (*this, item);
                break;
        }
    }
}

VornakKeyboardPanel::~VornakKeyboardPanel()
{
    // Runs while this class's part of the object still exists, since the zone holds the panel as
    // its listener.
    deleteAllChildren();
}

//==============================================================================
const char* VornakKeyboardPanel::versionInfoTitle()
{
    return "Vornix2";
}

std::string VornakKeyboardPanel::versionInfoText()
{
    const char* const width = sizeof (void*) == 8 ? "64-bit" : "32-bit";
    const std::string revision = std::string ("\"") + productVersion::revision + "\"";
    char text[256];
    // A longer text is cut to 255 characters and stays terminated. The date and time are those of
    // compiling this source file, so they stay unchanged when only other files are rebuilt.
    std::snprintf (text, sizeof (text), "%s %s   %s\n%s\n(%s / %s)", productVersion::text, productVersion::buildNumber, width,
                   revision.c_str(), __DATE__, __TIME__);
    return text;
}

void VornakKeyboardPanel::showVersionInfo (int)
{
    // A plug-in never runs a modal loop of its own inside the host's: the box shows
    // asynchronously and closes by itself.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, versionInfoTitle(), versionInfoText());
}

void VornakKeyboardPanel::hitZoneClicked (int zoneId, int, int)
{
    showVersionInfo (zoneId);
}

} // namespace vornix
