#pragma once

#include "ParameterIndex.h"

namespace vornix {

/**
    The indexes above the instrument's own parameters that only the editor gives a meaning
    to. The plug-in stores none of them and passes each write back to the editor's change
    broadcast; the learn range (279, 280) never leaves the instrument interface.
*/
namespace editorParam {

constexpr int kSkin = 266;              ///< skin 0, 1 or 2
constexpr int kOpenCurveWindow = 267;   ///< open the curve window
constexpr int kOpenCurve0 = 268;        ///< 268..271: open the curve window on curve 0..3
constexpr int kCableAnimation = 272;    ///< cables move while the value is 0.5 or less
constexpr int kShowTop = 273;           ///< page 0
constexpr int kShowBottom = 274;        ///< page 1
constexpr int kShowAll = 275;           ///< page 2
constexpr int kIncreaseHeight = 276;
constexpr int kDecreaseHeight = 277;
constexpr int kToggleBrowser = 278;     ///< the preset browser's window
constexpr int kLearnMin = 279;          ///< lower bound of the learn target's controller range
constexpr int kLearnMax = 280;          ///< upper bound
constexpr int kLast = kLearnMax;

/** Parameter index + this carries the index's MIDI-learn state. */
constexpr int kLearnStateOffset = param::kLearnStateOffset;

} // namespace editorParam

} // namespace vornix
