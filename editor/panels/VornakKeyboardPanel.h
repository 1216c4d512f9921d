#pragma once

#include "AHitZone.h"
#include "APanel.h"

#include <string>

namespace vornix {

class InstrumentInterface;
class VornakGuiInterface;

/**
    The keyboard module at the bottom of the instrument: its knobs (pitch bend, range, the
    third knob and the glide toggle), its nine jacks, the on-screen keyboard and a hidden
    zone at its top right whose click shows the build's version information.

    Its contents are the "keyboard" rows of the panels' layout table, placed in the panel's
    own coordinates in the table's order; the parent sets the panel's bounds. The panel owns
    what it adds.
*/
class VornakKeyboardPanel : public APanel, public AHitZoneListener
{
public:
    /** The hidden zone's size. */
    static constexpr int kVersionZoneWidth = 80;
    static constexpr int kVersionZoneHeight = 35;

    VornakKeyboardPanel (InstrumentInterface* instrument, VornakGuiInterface* gui);
    ~VornakKeyboardPanel() override;

    /** Shows the version box (without waiting for it to close). */
    void showVersionInfo (int zoneId);

    /** The version box's title and text. */
    static const char* versionInfoTitle();
    static std::string versionInfoText();

private:
    void hitZoneClicked (int zoneId, int px, int py) override;
};

} // namespace vornix
