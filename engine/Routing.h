#pragma once

namespace vornix {

constexpr int kEngineOutputCount = 63;
constexpr int kEngineInputCount = 77;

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
    const char* name;   ///< jack name, null for outputs without a jack
    const char* alias;  ///< second name accepted for the jack, or null
    Module producer;
    int code;           ///< the producer's output code (an EngineSource for Module::Engine)
};

struct EngineInputInfo
{
    const char* name;   ///< cable name in parameter files, null for inputs without a cable
    Module module;
    int slot;           ///< the module's input slot (an EngineInputKind for Module::Engine)
    int slotCount;      ///< adjacent slots fed by the input (2 for the processor's shared AM inputs)
    int defaultSource;  ///< the output the input returns to when its cable is removed, -1 for none
};

extern const EngineOutputInfo kEngineOutputs[kEngineOutputCount];
extern const EngineInputInfo kEngineInputs[kEngineInputCount];

} // namespace vornix
