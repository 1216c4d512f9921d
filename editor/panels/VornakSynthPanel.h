#pragma once

#include "AButton.h"
#include "AHitZone.h"
#include "APanel.h"
#include "AParameterReceptor.h"

#include <cstdint>
#include <vector>

namespace vornix {

class ALamp;
class ASwitch;
class InstrumentInterface;
class VornakGuiInterface;
class VykCurveEditWindow;

/**
    The synthesizer modules of the instrument, the upper third of the instrument panel:
    every control and jack from the external input to the tracking processors, the small
    curve view, and two flaps that swing open over eight pictures: the effects flap over
    the chorus and delay controls and the tracking flap over the tracking processors. A
    flap's widgets take the mouse only while it is open or opening.

    Its contents are the "synth" rows of the panels' layout table, in the table's order
    (the drawing order); the panel owns them, and the curve window it opens on request.

    The effects flap follows the effects hatch parameter (263, open above 0.5), so it is stored with the
    program; the tracking flap is the panel's own and opens by itself while a cable uses
    the tracking processors. Skin changes (266) swap the looks of the skin's lamps and
    switches and of the flaps; 267 to 271 open the curve window (268 + c on curve c).

    User-interface thread only: its receptor hears changes there (the editor's door
    brings changes made on other threads at its idle), and the curve window opens at the
    panel's next idle, never inside the press or the change that asked for it.
*/
class VornakSynthPanel : public APanel, public AButtonListener, public AHitZoneListener, public AParameterReceptor
{
public:
    static constexpr int panelWidth = 920;
    static constexpr int panelHeight = 490;
    /** Flap pictures run from 0 (closed) to this (open, nothing drawn). */
    static constexpr int flapOpenFrame = 8;
    /** A flap moves one picture per this many milliseconds. */
    static constexpr std::int64_t flapStepMs = 100;

    /** Builds the contents; the parent sets the panel's bounds. */
    VornakSynthPanel (InstrumentInterface* instrument, VornakGuiInterface* gui);
    ~VornakSynthPanel() override;

    /** Starts the tracking flap opening (open) or closing, enabling or disabling its
        widgets at once. */
    void setTrackingFlap (bool open);
    /** True while no cable reaches the tracking processors' inputs or leaves their
        outputs. */
    bool isTrackingUnused() const;

    int getEffectsFrame() const noexcept { return effectsFrame; }
    int getTrackingFrame() const noexcept { return trackingFrame; }
    int getSkin() const noexcept { return skin; }
    /** The curve window, once one was asked for; null before. */
    VykCurveEditWindow* getCurveWindow() const noexcept { return curveWindow; }

    //==============================================================================
    // AComponent / APanel

    /** Steps the flaps, opens the tracking flap when a cable uses it, opens a requested
        curve window, then idles the children. */
    void idle() override;
    /** Draws the flaps over the children. */
    void drawOverlay (CDrawContext* context, const CRect& rect, CPoint offset, int alpha) override;

    //==============================================================================
    // AParameterReceptor

    void parameterChanged (int index, float value) override;
    void setLearnState (float) override {}

private:
    // AButtonListener: the tracking processors' curve buttons.
    void buttonPressed (AButton* button, long buttons) override;
    void buttonReleased (AButton*, long) override {}
    // AHitZoneListener: the flaps' pull tabs.
    void hitZoneClicked (int zoneId, int px, int py) override;

    void setEffectsFlap (bool open);
    void applySkin (float value);
    /** One step of the flaps' pictures by the time passed since the last step. */
    void stepFlaps();
    void openRequestedCurveWindow();
    void drawFlap (CDrawContext* context, const CRect& rect, CPoint origin, const CRect& flap, long firstPicture, int frame);

    VykCurveEditWindow* curveWindow = nullptr;
    int effectsFrame = 0;
    int trackingFrame = 0;
    int effectsDirection = 0;
    int trackingDirection = 0;
    int skin = 0;
    /** The steady clock's time of the last flap step; -1 while none is counted from. */
    std::int64_t lastStepMs = -1;
    /** The curve window waiting to open at the next idle: -1 none, 0 without choosing a
        curve, 1 + c on curve c. */
    int requestedCurveWindow = -1;
    bool trackingOpen = false;

    std::vector<ALamp*> skinLamps;
    std::vector<AComponent*> effectsGroup;
    std::vector<AComponent*> trackingGroup;
    std::vector<ASwitch*> skinSwitches;
};

} // namespace vornix
