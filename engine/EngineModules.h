#pragma once

#include "SynthEngine.h"

#include <type_traits>
#include <utility>

/*
    One way to reach the modules of the patch from a Module id: the module's record together
    with the settings record that the engine fills before the module's updates.

    The voice modules are reached here: three oscillators, the filter, the two envelopes, the
    amplifier, the voltage processor, the noise, the LFO, the envelope follower, the ring
    modulator, the sample and hold, the electronic switch, the four tracking processors and the
    sequencer. The reverb (one shared output, no inputs, no voices) and the engine's own sources
    and inputs (Module::Engine) are no voice modules: their callers reach them themselves.
*/
namespace vornix {

/** The Module ids below this one name modules; Module::Engine names the engine itself. */
constexpr int kModuleCount = (int) Module::Engine;

/** The Module id of oscillator k (0..2). */
constexpr Module oscillatorModule (int k)
{
    return (Module) ((int) Module::Oscillator1 + k);
}

/** True for the modules that follow each voice's state through a voice-state update. */
template <typename M, typename = void>
struct HasVoiceStates : std::false_type {};

template <typename M>
struct HasVoiceStates<M, std::void_t<decltype (M::voiceStateCode)>> : std::true_type {};

/** Calls op (module, settings) for the voice module that id names; nothing for the reverb
    and the engine. */
template <typename Operation>
void withModule (SynthEngine& e, Module id, Operation&& op)
{
    switch (id)
    {
        case Module::Oscillator1:
        case Module::Oscillator2:
        case Module::Oscillator3:
            op (e.oscillators[(int) id - (int) Module::Oscillator1], e.oscillatorSettings);
            break;
        case Module::Filter: op (e.filter, e.filterSettings); break;
        case Module::Adsr: op (e.adsr, e.envelopeSettings); break;
        case Module::Ar: op (e.ar, e.envelopeSettings); break;
        case Module::Amplifier: op (e.amplifier, e.amplifierSettings); break;
        case Module::VoltageProcessor: op (e.voltageProcessor, e.voltageProcessorSettings); break;
        case Module::Noise: op (e.noise, e.noiseSettings); break;
        case Module::Lfo: op (e.lfo, e.lfoSettings); break;
        case Module::EnvelopeFollower: op (e.follower, e.followerSettings); break;
        case Module::RingModulator: op (e.ringModulator, e.ringModulatorSettings); break;
        case Module::SampleAndHold: op (e.sampleAndHold, e.sampleAndHoldSettings); break;
        case Module::ElectronicSwitch: op (e.electronicSwitch, e.electronicSwitchSettings); break;
        case Module::Tracking1:
        case Module::Tracking2:
        case Module::Tracking3:
        case Module::Tracking4:
            op (e.tracking[(int) id - (int) Module::Tracking1], e.trackingSettings);
            break;
        case Module::Sequencer: op (e.sequencer, e.sequencerSettings); break;
        case Module::Reverb:
        case Module::Engine:
            break;
    }
}

namespace detail {

template <typename Operation, int... ids>
void visitModules (SynthEngine& e, Operation& op, std::integer_sequence<int, ids...>)
{
    // Each id is a constant, so every withModule folds to one direct call.
    (withModule (e, (Module) ids, [&] (auto& m, auto& settings) { op ((Module) ids, m, settings); }), ...);
}

} // namespace detail

/** Calls op (id, module, settings) for every voice module, in the order of the Module ids. */
template <typename Operation>
void forEachModule (SynthEngine& e, Operation&& op)
{
    detail::visitModules (e, op, std::make_integer_sequence<int, kModuleCount> {});
}

} // namespace vornix
