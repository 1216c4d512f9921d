#pragma once

#include <cstdint>

namespace vst2 {

/** How an editor's knobs follow the mouse, as the knob-mode request (effSetEditKnobMode)
    numbers the modes. It needs nothing of the binary interface's headers, so that code
    which includes JUCE's hosting headers may include it too. */
enum class KnobMode : std::int32_t
{
    circular = 0,
    relativeCircular = 1,
    linear = 2
};

/** The number of knob modes: every mode lies below it. */
constexpr int kKnobModeCount = 3;

} // namespace vst2
