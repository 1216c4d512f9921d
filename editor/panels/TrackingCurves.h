#pragma once

#include "ParameterIndex.h"
#include "vstgui.h"

namespace vornix::trackingCurves {

/** The four tracking processors' curves, announced by parameters 259 to 262. */
constexpr int kCount = 4;

constexpr int parameterOf (int curve) noexcept
{
    return param::kFirstCurve + curve;
}

/** The curve a parameter announces, or -1. */
constexpr int curveOf (int parameter) noexcept
{
    return parameter >= param::kFirstCurve && parameter < param::kFirstCurve + kCount ? parameter - param::kFirstCurve : -1;
}

/** Each curve's colour where it is drawn lit or edited, and dimmed beside the edited one. */
constexpr CColor kBright[kCount] = { { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 }, { 255, 255, 255, 255 } };
constexpr CColor kDimmed[kCount] = { { 150, 0, 0, 255 }, { 0, 100, 0, 255 }, { 0, 0, 100, 255 }, { 60, 60, 60, 255 } };

/** The world both curve views show: x from -1 to 1 along the curve, y its value. */
constexpr float kWorldMin = -1.0f;
constexpr float kWorldMax = 1.0f;

} // namespace vornix::trackingCurves
