#pragma once

namespace vornix {

/**
    The fixed value curves that turn parameter words (0..1) into engine settings: each is a
    piecewise-linear table of points spread evenly over 0..1. A word of 1 or more gives the
    last point, a word below 0 (or NaN) the first.
*/
float amountCurve (float x) noexcept;
float bipolarAmountCurve (float x) noexcept;
float cutoffCurve (float x) noexcept;          ///< Hz
float lowFrequencyCurve (float x) noexcept;    ///< Hz
float noiseTimbreCurve (float x) noexcept;
float delayTimeCurve (float x) noexcept;       ///< ms
float mixCurve (float x) noexcept;
float attackCurve (float x) noexcept;          ///< ms
float decayCurve (float x) noexcept;           ///< ms
float releaseCurve (float x) noexcept;         ///< ms
float fineTuneCurve (float x) noexcept;        ///< frequency factor
float notchCurve (float x) noexcept;
float panCurve (float x) noexcept;
float rateCurve (float x) noexcept;            ///< Hz
float resonanceCurve (float x) noexcept;
float resonance24Curve (float x) noexcept;
float timeCurve (float x) noexcept;            ///< ms
float widthCurve (float x) noexcept;
float sequencerWidthCurve (float x) noexcept;
float volumeCurve (float x) noexcept;          ///< dB

/** The word at which amountCurve gives y (0 below the curve, 1 above it). */
float amountCurveInverse (float y) noexcept;

/**
    The tempo division code of a synced rate word: -8 .. -2 divide the tempo by 8 .. 2,
    1 is the tempo itself and 2 .. 9 multiply it.
*/
int syncDivision (float x) noexcept;

} // namespace vornix
