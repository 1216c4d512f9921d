#pragma once

namespace vornix {

/**
    The engine's outputs, in the order of kEngineOutputs. An output jack's id and the integer
    part of a cable word are one of these.
*/
enum EngineOutput : int
{
    kOutSineOsc1, kOutSawOsc1, kOutTriangleOsc1, kOutSquareOsc1, kOutSyncOsc1,
    kOutSineOsc2, kOutSawOsc2, kOutTriangleOsc2, kOutSquareOsc2, kOutSyncOsc2,
    kOutSineOsc3, kOutSawOsc3, kOutTriangleOsc3, kOutSquareOsc3, kOutSyncOsc3,
    kOutFilter,
    kOutAdsr,
    kOutAr,
    kOutAmplifier,
    kOutMixerLeft,
    kOutMixerRight,
    kOutRight,                  ///< the right output before the master volume
    kOutLeft,
    kOutReverb,
    kOutExternalAudio,
    kOutEnvelopeFollower,
    kOutRingModulator,
    kOutNoise,
    kOutSampleHoldClock,
    kOutSampleHold,
    kOutElectronicSwitch,
    kOutProcessor12, kOutProcessor34, kOutProcessor56, kOutProcessor7,
    kOutTracking1, kOutTracking2, kOutTracking3, kOutTracking4,
    kOutSineLfo, kOutSawLfo, kOutSquareLfo, kOutSquareMonoLfo, kOutTriangleLfo,
    kOutSequencerGateBus1, kOutSequencerGateBus2, kOutSequencerGateBus3,
    kOutSequencerClockGate,
    kOutSequencerClock,
    kOutSequencerPosition,
    kOutSequencerQuantizedA, kOutSequencerQuantizedB,
    kOutSequencerA, kOutSequencerB,
    kOutKeyboardVoltage1,
    kOutKeyboardVoltage4,
    kOutKeyboardTrigger,
    kOutKeyboardGate,
    kOutVelocity,
    kOutPressure,
    kOutWheel,
    kOutPitchBend,
    kOutFootSwitch,
    kEngineOutputCount
};

/** The engine's inputs, in the order of kEngineInputs. */
enum EngineInput : int
{
    kInFm1Osc1, kInFm2Osc1, kInFm3Osc1, kInFm4Osc1, kInPwmOsc1, kInSyncOsc1,
    kInFm1Osc2, kInFm2Osc2, kInFm3Osc2, kInFm4Osc2, kInPwmOsc2, kInSyncOsc2,
    kInFm1Osc3, kInFm2Osc3, kInFm3Osc3, kInFm4Osc3, kInPwmOsc3, kInSyncOsc3,
    kInAudio1Filter, kInAudio2Filter, kInAudio3Filter, kInAudio4Filter, kInAudio5Filter,
    kInFm1Filter, kInFm2Filter, kInFm3Filter,
    kInAdsrTrigger,
    kInArTrigger,
    kInAudio1Amplifier, kInAudio2Amplifier, kInLinearAmAmplifier, kInExponentialAmAmplifier,
    kInPanMixer,
    kInAudio1Mixer, kInAudio2Mixer,
    kInLeftMixer, kInRightMixer,
    kInExternalVibrato,
    kInReverb,
    kInEnvelopeFollower,
    kInAudio1RingModulator, kInAudio2RingModulator,
    kInSampleHoldAudio, kInSampleHoldClock,
    kInSwitchA, kInSwitchB, kInSwitchClock,
    kInProcessor1, kInProcessor2, kInProcessor3, kInProcessor4,
    kInProcessor5, kInProcessor6, kInProcessor7, kInProcessor8,
    kInTracking1, kInTracking2, kInTracking3, kInTracking4,
    kInSequencerKeyboard,
    kInSequencerClockFm, kInSequencerClockPwm,
    kInSequencerA, kInSequencerB,
    kInSequencerTriggerOn, kInSequencerTriggerOff, kInSequencerTriggerOnOff,
    kInSequencerTriggerStep, kInSequencerTriggerReset,
    kInAutoRepeatClock,
    kInLfoAm,
    kInProcessorAm1, kInProcessorAm3, kInProcessorAm5, kInProcessorAm7,
    kInPortamentoTrigger,
    kInKeyboardLatch,
    kEngineInputCount
};

/** No output: an input's default source when it has none, an unconnected input's source. */
constexpr int kNoOutput = -1;

/** The record behind an engine output or input. */
enum class Module
{
    Oscillator1,
    Oscillator2,
    Oscillator3,
    Filter,
    Adsr,
    Ar,
    Amplifier,
    VoltageProcessor,
    Noise,
    Lfo,
    EnvelopeFollower,
    RingModulator,
    SampleAndHold,
    ElectronicSwitch,
    Tracking1,
    Tracking2,
    Tracking3,
    Tracking4,
    Reverb,
    Sequencer,
    Engine   ///< the engine's own sources and input kinds
};

/** The engine's own sources (producer codes of outputs whose module is Module::Engine). */
enum EngineSource
{
    kSourceKeyboardVoltage1,
    kSourceKeyboardVoltage4,
    kSourceKeyboardTrigger,
    kSourceKeyboardGate,
    kSourceVelocity,
    kSourcePressure,
    kSourceMixerLeft,
    kSourceMixerRight,
    kPerVoiceSourceCount,
    kSourcePitchBend = kPerVoiceSourceCount,
    kSourceWheel,
    kSourceExternalAudio,
    kSourceLeftOutput,
    kSourceRightOutput,
    kSourceFootSwitch,
    kEngineSourceCount
};

/** The engine's own input kinds (slots of inputs whose module is Module::Engine). */
enum EngineInputKind
{
    kInputPan,
    kInputMixerAudio1,
    kInputMixerAudio2,
    kInputExternalVibrato,
    kInputAutoRepeatClock,
    kInputLeftOverride,
    kInputRightOverride,
    kInputReverb,
    kInputPortamentoTrigger,
    kInputKeyboardLatch,
    kEngineInputKindCount
};

/** The voltage processor's AM inputs sit above its eight channel slots. */
constexpr int kVoltageProcessorAmSlot = 8;

struct EngineOutputInfo
{
    EngineOutput output;  ///< the row's own index
    const char* name;   ///< jack name, null for outputs without a jack
    const char* alias;  ///< second name accepted for the jack, or null
    Module producer;
    int code;           ///< the producer's output code (an EngineSource for Module::Engine)
};

struct EngineInputInfo
{
    EngineInput input;  ///< the row's own index
    const char* name;   ///< cable name in parameter files, null for inputs without a cable
    Module module;
    int slot;           ///< the module's input slot (an EngineInputKind for Module::Engine)
    int slotCount;      ///< adjacent slots fed by the input (2 for the processor's shared AM inputs)
    int defaultSource;  ///< the output the input returns to when its cable is removed, or kNoOutput
};

extern const EngineOutputInfo kEngineOutputs[kEngineOutputCount];
extern const EngineInputInfo kEngineInputs[kEngineInputCount];

} // namespace vornix
