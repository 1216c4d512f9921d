#pragma once

#include "InstrumentInterface.h"

#include <memory>

namespace vornix {

class AWindow;
class ControlManager;
class CVornix;

/**
    Opens the MIDI Control Setup window beside a widget, shown as the tree's popup, for
    parameter (its range sliders write minimumParameter and maximumParameter); the caller
    keeps the window. The window's own code provides it.
*/
using LearnWindowOpener = AWindow* (*) (InstrumentInterface& instrument, AComponent& widget, int parameter,
                                        int minimumParameter, int maximumParameter);

/**
    The instrument interface of the Vornak: MIDI learn through the plug-in's control
    manager, the learn range as the editor-only values 279 and 280, the knob mode with the
    hosts under which knobs always move linearly, and the instrument's curves and tracking
    for the panels.

    It owns the MIDI Control Setup window it opened (at most one).
*/
class VornakInterface : public InstrumentInterface
{
public:
    explicit VornakInterface (CVornix& instrument);
    ~VornakInterface() override;

    /** 279 and 280 set the learn range; every other index goes to the plug-in. */
    void setParameter (int index, float value) override;
    /** 279 and 280 read the learn target's range; every other index the plug-in's value. */
    float getParameter (int index) override;

    void learnAssignment (int type, int control, int parameter) override;
    void removeAssignment (int parameter) override;
    int getAssignedChannel (int parameter) override;
    int getAssignedControl (int parameter) override;
    void setLearnMin (float value) override;
    void setLearnMax (float value) override;
    /** The current map's bound of an assignment, or the control manager's pending bound
        when there is no map or no assignment named. */
    float getLearnMin (int type, int control, int parameter) override;
    float getLearnMax (int type, int control, int parameter) override;
    bool isLearnActive() override;
    void startLearn (int parameter) override;
    void stopLearn() override;
    void showLearnWindowNextTo (AComponent* widget, int parameter) override;
    void closeLearnWindow() override;

    /** Linear under the hosts that need it; otherwise the knob mode the host set. */
    int getKnobMode() override;

    ControlManager& getControlManager();

    /** How the MIDI Control Setup window opens; until one is set, no window opens. */
    void setLearnWindowOpener (LearnWindowOpener opener) noexcept { learnWindowOpener = opener; }
    AWindow* getLearnWindow() const noexcept { return learnWindow.get(); }

    //==============================================================================
    // The instrument's state for the panels

    /** Returns and clears the plug-in's request (set by every MIDI event) to refresh. */
    int takeRefreshRequest();
    /** Tracking curve n (0..3) of the current program: getCurvePointCount floats. */
    float* getCurveTable (int n);
    int getCurvePointCount();
    bool isTrackingActive (int n);
    float getTrackingValue (int n);

private:
    CVornix& synth;
    std::unique_ptr<AWindow> learnWindow;
    LearnWindowOpener learnWindowOpener = nullptr;
};

} // namespace vornix
