#pragma once

namespace vornix {

/** The parameter index space: every value of the instrument is named by one integer. */
namespace param {

constexpr int kAutomatableCount = 118;      ///< 0..117 are declared to the host
constexpr int kCount = 265;                 ///< loops over all parameters cover 0..264
constexpr int kPanelCount = 178;            ///< panel parameters lie below this index

constexpr int kFilterFm1Amount = 33;
constexpr int kLfoSpeed = 82;
constexpr int kVibratoDepth = 83;
constexpr int kVibratoDelay = 84;
constexpr int kLfoAmAmount = 85;
constexpr int kSequencerFmAmount = 109;
constexpr int kVoltageProcessorLink34 = 129;
constexpr int kSequencerSync = 165;
constexpr int kFirstCable = 178;
constexpr int kLastCable = 252;
constexpr int kVcaAm1Mode = 207;            ///< the two switches inside the cable range
constexpr int kVcaAm2Mode = 208;
constexpr int kFilterFm1Cable = 198;
constexpr int kLfoAmCable = 240;
constexpr int kBank = 256;
constexpr int kSubBank = 257;
constexpr int kPreset = 258;
constexpr int kFirstCurve = 259;
constexpr int kLastCurve = 262;
constexpr int kEffectsHatch = 263;
constexpr int kMidiChannel = 264;
constexpr int kLearnStateOffset = 100000;   ///< 100000 + i carries parameter i's learn state

/** True for the patch-cable inputs (178..252 without the two amplifier switches). */
constexpr bool isCable (int index) noexcept
{
    return index >= kFirstCable && index <= kLastCable && index != kVcaAm1Mode && index != kVcaAm2Mode;
}

} // namespace param

} // namespace vornix
