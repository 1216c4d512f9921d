#pragma once

#include <vector>

namespace vornix {

/** One preset described as numbers; every vector of one map build has the same length, so
    that the distance between two vectors says how far apart their sounds are. */
using FeatureVector = std::vector<float>;

/** The weight of a preset's sound type in its feature vector: two presets of different
    types lie sqrt (2) * 7 * instrumentWeight apart in the type part. */
inline constexpr float instrumentWeight = 1.0f;
/** The weight of the instrument's weighted parameter values in a feature vector. */
inline constexpr float parametersWeight = 7.0f;

/** Appends the type part: one value per sound type (soundTypeCount), value where the
    index equals type and 0 elsewhere (all 0 for a type outside 0..11). */
void appendInstrumentOneHot (FeatureVector& vector, int type, float value);

} // namespace vornix
