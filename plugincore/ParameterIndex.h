#pragma once

namespace vornix {

/** The parameter index space: every value of the instrument is named by one integer. */
namespace param {

constexpr int kAutomatableCount = 118;      ///< 0..117 are declared to the host
constexpr int kCount = 265;                 ///< loops over all parameters cover 0..264
constexpr int kPanelCount = 178;            ///< panel parameters lie below this index

//==============================================================================
// Oscillators n = 0..2: eight knobs each from 8 n, two switches each from 118 + 2 n and five
// cables each from 178 + 5 n

constexpr int kOscillatorModulationCount = 5;   ///< FM 1..4, then PWM

constexpr int oscillatorWidth (int n) noexcept { return 8 * n; }
constexpr int oscillatorFineTune (int n) noexcept { return 8 * n + 1; }
constexpr int oscillatorCoarseTune (int n) noexcept { return 8 * n + 2; }
/** Modulation k (0..4): the amounts of FM 1..4, then of PWM. */
constexpr int oscillatorModulationAmount (int n, int k) noexcept { return 8 * n + 3 + k; }
constexpr int oscillatorRange (int n) noexcept { return 118 + 2 * n; }
constexpr int oscillatorSync (int n) noexcept { return 119 + 2 * n; }
/** Modulation k (0..4): the cables of FM 1..4, then of PWM. */
constexpr int oscillatorModulationCable (int n, int k) noexcept { return 178 + 5 * n + k; }

//==============================================================================
// Filter

constexpr int kFilterFineTune = 24;
constexpr int kFilterCoarseTune = 25;
constexpr int kFilterResonance = 26;
constexpr int kFilterNotchFrequency = 27;
constexpr int kFilterAudio1Amount = 28;     ///< audio 1..5 amounts: 28..32
constexpr int kFilterAudioCount = 5;
constexpr int kFilterFm1Amount = 33;        ///< FM 1..3 amounts: 33..35
constexpr int kFilterFmCount = 3;
constexpr int kFilterType = 124;
constexpr int kFilterAudio1Cable = 193;     ///< 193..197
constexpr int kFilterFm1Cable = 198;        ///< 198..200

//==============================================================================
// Envelopes

constexpr int kAdsrAttack = 36;
constexpr int kAdsrDecay = 37;
constexpr int kAdsrSustain = 38;
constexpr int kAdsrRelease = 39;
constexpr int kArAttack = 40;
constexpr int kArRelease = 41;
constexpr int kEnvelopeStart = 125;
constexpr int kEnvelopeTrigger = 126;       ///< on: the keyboard; off: the sample and hold
constexpr int kAdsrTriggerCable = 201;
constexpr int kEnvelopesTriggerCable = 202; ///< both envelopes

//==============================================================================
// Amplifier, mixer, reverb, envelope follower, ring modulator, noise, sample and hold,
// electronic switch

constexpr int kVcaAudio1Amount = 42;        ///< audio 1, audio 2, linear AM, exponential AM: 42..45
constexpr int kVcaAmountCount = 4;
constexpr int kVcaAudio1Cable = 203;        ///< 203..206, in the same order
constexpr int kVcaAm1Mode = 207;            ///< the two switches inside the cable range
constexpr int kVcaAm2Mode = 208;

constexpr int kMixerAudio1Amount = 46;
constexpr int kMixerAudio2Amount = 47;
constexpr int kMixerPan = 48;
constexpr int kMixerAudio1Cable = 209;      ///< audio 1, audio 2, left, right, pan: 209..213
constexpr int kMixerPanCable = 213;

constexpr int kReverbLeftAmount = 49;
constexpr int kReverbRightAmount = 50;
constexpr int kReverbCable = 214;

constexpr int kFollowerAmount = 51;
constexpr int kFollowerCable = 215;

constexpr int kRingAudio1Amount = 52;
constexpr int kRingAudio2Amount = 53;
constexpr int kRingDcSelect = 127;
constexpr int kRingHqSelect = 128;
constexpr int kRingAudio1Cable = 216;
constexpr int kRingAudio2Cable = 217;

constexpr int kNoiseTimbre = 54;
constexpr int kNoiseLevel = 55;

constexpr int kSampleHoldLevel = 56;
constexpr int kSampleHoldRate = 57;
constexpr int kSampleHoldSync = 142;        ///< reads "free" when on
constexpr int kSampleHoldAudioCable = 218;
constexpr int kSampleHoldClockCable = 219;

constexpr int kSwitchACable = 220;
constexpr int kSwitchBCable = 221;
constexpr int kSwitchClockCable = 222;

//==============================================================================
// Voltage processor: four section pairs p = 0..3, each mixing sections 2 p and 2 p + 1

constexpr int processorMix (int p) noexcept { return 58 + p; }
constexpr int processorLag (int p) noexcept { return 62 + p; }
constexpr int processorAmAmount (int p) noexcept { return 66 + p; }
/** Pairs 1..3 only: the first pair heads every chain. */
constexpr int processorLink (int p) noexcept { return 128 + p; }
constexpr int processorInvert (int p) noexcept { return 132 + p; }

//==============================================================================
// Tracking processors n = 0..3

constexpr int trackingAmount (int n) noexcept { return 70 + n; }
constexpr int trackingSmoothing (int n) noexcept { return 74 + n; }
constexpr int trackingFrequency (int n) noexcept { return 78 + n; }
constexpr int trackingSync (int n) noexcept { return 143 + n; }
constexpr int trackingCable (int n) noexcept { return 235 + n; }

//==============================================================================
// LFO, chorus and delay

constexpr int kLfoSpeed = 82;
constexpr int kVibratoDepth = 83;
constexpr int kVibratoDelay = 84;
constexpr int kLfoAmAmount = 85;
constexpr int kLfoSync = 141;
constexpr int kExternalVibratoCable = 239;
constexpr int kLfoAmCable = 240;

constexpr int kChorusRate = 86;
constexpr int kChorusDepth = 87;
constexpr int kChorusMix = 88;
constexpr int kChorusOn = 140;
constexpr int kDelayFeedbackLeft = 89;
constexpr int kDelayFeedbackRight = 90;
constexpr int kDelayMix = 91;
constexpr int kDelayTimeLeft = 136;
constexpr int kDelayTimeRight = 137;
constexpr int kDelaySync = 138;
constexpr int kDelayOn = 139;               ///< stored, but drives nothing: the hatch switches the delay
constexpr int kEffectsHatch = 263;

//==============================================================================
// Sequencer

constexpr int kSequencerSteps = 16;
constexpr int kSequencerFirstStepValue = 92;    ///< 92..107
constexpr int kSequencerRate = 108;
constexpr int kSequencerFmAmount = 109;
constexpr int kSequencerPwmAmount = 110;
constexpr int kSequencerPulseWidth = 111;
constexpr int kSequencerFirstStepBus = 147;     ///< 147..162
constexpr int kSequencerSixteenSteps = 163;     ///< off: one row of 16 steps
constexpr int kSequencerRandom = 164;
constexpr int kSequencerSync = 165;
constexpr int kSequencerNextStep = 166;
constexpr int kSequencerReset = 167;
constexpr int kSequencerOnOff = 168;
constexpr int kSequencerBus3Mode = 169;         ///< the skip-reset selector
constexpr int kSequencerTriggerMode = 170;      ///< the start switch

//==============================================================================
// Keyboard and voices

constexpr int kPortamentoTime = 112;
constexpr int kExternalAudioAmount = 113;
constexpr int kPitchBend = 114;
constexpr int kModulationWheel = 115;
constexpr int kVolume = 116;
constexpr int kMasterTune = 117;
constexpr int kVoiceDetune = 171;
constexpr int kKeyboardHold = 172;          ///< reads "Keyboard Hold" when off
constexpr int kPortamentoSwitch = 173;
constexpr int kPortamentoAlways = 174;
constexpr int kLegato = 175;
constexpr int kTestTone = 176;
constexpr int kBendRange = 177;
constexpr int kVoiceMode = 253;
constexpr int kVoiceCount = 254;
constexpr int kAutoRepeat = 255;

//==============================================================================
// Cables, selection, curves and the rest

constexpr int kFirstCable = 178;
constexpr int kLastCable = 252;
constexpr int kBank = 256;
constexpr int kSubBank = 257;
constexpr int kPreset = 258;
constexpr int kFirstCurve = 259;
constexpr int kLastCurve = 262;
constexpr int kMidiChannel = 264;
constexpr int kLearnStateOffset = 100000;   ///< 100000 + i carries parameter i's learn state

/** True for the changes that make the sound differ from the preset it was loaded from, as a
    knob turn does: the instrument's own parameters (0..264), but the pitch bend wheel, which
    plays rather than edits, and the selection words, which name the preset rather than
    make its sound. */
constexpr bool marksEdit (int index) noexcept
{
    return index >= 0 && index < kCount && index != kPitchBend && (index < kBank || index > kPreset);
}

/** True for the patch-cable inputs (178..252 without the two amplifier switches). */
constexpr bool isCable (int index) noexcept
{
    return index >= kFirstCable && index <= kLastCable && index != kVcaAm1Mode && index != kVcaAm2Mode;
}

} // namespace param

} // namespace vornix
