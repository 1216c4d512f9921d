#pragma once

namespace vornix {

/** How the knobs of the plug-in's editor follow the mouse, as the VST 2 knob-mode request
    numbers the modes. */
namespace knobModes {

inline constexpr int circular = 0;
inline constexpr int relativeCircular = 1;
inline constexpr int linear = 2;

/** The modes' names in the toolbar, by mode. */
inline constexpr const char* names[] = { "Circular", "Relative Circular", "Linear" };

inline constexpr int count = 3;

inline constexpr bool isValid (int mode) noexcept { return mode >= 0 && mode < count; }

} // namespace knobModes

} // namespace vornix
