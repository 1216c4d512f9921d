#pragma once

#include "CpuUsageEvent.h"
#include "ListenerFramework.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace standalone {

/**
    The toolbar's audio CPU meter: the load in whole per cent over a bar that fills the
    meter from the left in proportion to the load. The bar is drawn over the text.
*/
class CpuMeter : public juce::Label,
                 public utilities::listener::Listener<CpuUsageEvent>
{
public:
    CpuMeter();

    void paint (juce::Graphics& g) override;

    /** Takes the new load and repaints. */
    void onEvent (const CpuUsageEvent& event) override;

    double getLoad() const noexcept { return load; }

    /** The meter's text for a load from 0 to 1: whole per cent, rounded down ("37%"). */
    static juce::String loadText (double load);

private:
    double load = 0.0;

    JUCE_DECLARE_NON_COPYABLE (CpuMeter)
};

} // namespace standalone
