#pragma once

#include "APanel.h"

namespace vornix {

class InstrumentInterface;
class VornakGuiInterface;

/**
    The middle of the instrument: the global tuning and voice controls, the LFO, and the
    step sequencer with its sixteen steps (their switches, two rows of step values and
    their lamps), its clock and run controls and its jacks.

    It has no behaviour of its own: its contents are the "sequencer" rows of the panels'
    layout table, placed in the panel's own coordinates in the table's order, and everything
    they show works through the widgets and jacks themselves. The parent sets the panel's
    bounds. The panel owns what it adds.
*/
class VornakSequencerPanel : public APanel
{
public:
    /** The panel's height in the instrument panel, whose width it spans. */
    static constexpr int panelHeight = 280;

    VornakSequencerPanel (InstrumentInterface* instrument, VornakGuiInterface* gui);
    ~VornakSequencerPanel() override;
};

} // namespace vornix
