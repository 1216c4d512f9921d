#pragma once

namespace vornix {

/** The weight of a parameter in the distance between two presets on the preset map;
    0 for parameters that do not count. */
float getSoundMapWeight (int index) noexcept;

/** True for parameters whose values name a choice (waveforms, cable sources) rather than
    an amount. */
bool isNominalParameter (int index) noexcept;

} // namespace vornix
