#pragma once

#include "VstKnobMode.h"

namespace vornix {

/** The knob modes of the plug-in's editor (vst2::KnobMode) as the toolbar offers them. */
namespace knobModes {

/** The modes' names in the toolbar, by mode. */
inline constexpr const char* names[vst2::kKnobModeCount] = { "Circular", "Relative Circular", "Linear" };

/** The mode the toolbar starts with and falls back to. */
inline constexpr int initial = (int) vst2::KnobMode::circular;

inline constexpr bool isValid (int mode) noexcept { return mode >= 0 && mode < vst2::kKnobModeCount; }

} // namespace knobModes

} // namespace vornix
