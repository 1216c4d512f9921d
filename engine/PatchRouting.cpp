#include "SynthEngine.h"

#include <type_traits>

namespace vornix {

namespace {

bool validSource (int a)
{
    return a >= 0 && a < kEngineOutputCount;
}

bool validInput (int i)
{
    return i >= 0 && i < kEngineInputCount;
}

bool isTracking (Module m, int& n)
{
    n = (int) m - (int) Module::Tracking1;
    return n >= 0 && n < 4;
}

SignalBuffer* engineSource (SynthEngine& e, int source, int v)
{
    if (source < kPerVoiceSourceCount)
        return &e.perVoiceSources[source].voice[v];
    return &e.singleSources[source - kPerVoiceSourceCount];
}

} // namespace

SignalBuffer* SynthEngine::getOutput (SynthEngine& e, int a, int v)
{
    if (! validSource (a) || v < 0 || v >= kMaxVoices)
        return nullptr;
    const EngineOutputInfo& out = kEngineOutputs[a];
    const int code = out.code;
    int n = 0;
    switch (out.producer)
    {
        case Module::Oscillator1:
        case Module::Oscillator2:
        case Module::Oscillator3:
            return Oscillator::getOutput (e.oscillators[(int) out.producer - (int) Module::Oscillator1], code, v);
        case Module::Filter: return Filter::getOutput (e.filter, code, v);
        case Module::Adsr: return EnvelopeGenerator::getOutput (e.adsr, code, v);
        case Module::Ar: return EnvelopeGenerator::getOutput (e.ar, code, v);
        case Module::Amplifier: return Amplifier::getOutput (e.amplifier, code, v);
        case Module::VoltageProcessor: return VoltageProcessor::getOutput (e.voltageProcessor, code, v);
        case Module::Noise: return NoiseGenerator::getOutput (e.noise, code, v);
        case Module::Lfo: return Lfo::getOutput (e.lfo, code, v);
        case Module::EnvelopeFollower: return EnvelopeFollower::getOutput (e.follower, code, v);
        case Module::RingModulator: return RingModulator::getOutput (e.ringModulator, code, v);
        case Module::SampleAndHold: return SampleAndHold::getOutput (e.sampleAndHold, code, v);
        case Module::ElectronicSwitch: return ElectronicSwitch::getOutput (e.electronicSwitch, code, v);
        case Module::Reverb: return Reverb::getOutput (e.reverb, code);
        case Module::Sequencer: return Sequencer::getOutput (e.sequencer, code, v);
        case Module::Engine:
            e.sourceUses[code].add (1);
            e.totalUses.add (1);
            return engineSource (e, code, v);
        default:
            if (isTracking (out.producer, n))
                return TrackingProcessor::getOutput (e.tracking[n], code, v);
            return nullptr;
    }
}

void SynthEngine::releaseOutput (SynthEngine& e, int a, int v)
{
    if (! validSource (a) || v < 0 || v >= kMaxVoices)
        return;
    const EngineOutputInfo& out = kEngineOutputs[a];
    const int code = out.code;
    int n = 0;
    switch (out.producer)
    {
        case Module::Oscillator1:
        case Module::Oscillator2:
        case Module::Oscillator3:
            Oscillator::releaseOutput (e.oscillators[(int) out.producer - (int) Module::Oscillator1], code, v);
            break;
        case Module::Filter: Filter::releaseOutput (e.filter, code, v); break;
        case Module::Adsr: EnvelopeGenerator::releaseOutput (e.adsr, code, v); break;
        case Module::Ar: EnvelopeGenerator::releaseOutput (e.ar, code, v); break;
        case Module::Amplifier: Amplifier::releaseOutput (e.amplifier, code, v); break;
        case Module::VoltageProcessor: VoltageProcessor::releaseOutput (e.voltageProcessor, code, v); break;
        case Module::Noise: NoiseGenerator::releaseOutput (e.noise, code, v); break;
        case Module::Lfo: Lfo::releaseOutput (e.lfo, code, v); break;
        case Module::EnvelopeFollower: EnvelopeFollower::releaseOutput (e.follower, code, v); break;
        case Module::RingModulator: RingModulator::releaseOutput (e.ringModulator, code, v); break;
        case Module::SampleAndHold: SampleAndHold::releaseOutput (e.sampleAndHold, code, v); break;
        case Module::ElectronicSwitch: ElectronicSwitch::releaseOutput (e.electronicSwitch, code, v); break;
        case Module::Reverb: Reverb::releaseOutput (e.reverb, code); break;
        case Module::Sequencer: Sequencer::releaseOutput (e.sequencer, code, v); break;
        case Module::Engine:
            e.sourceUses[code].release();
            e.totalUses.release();
            break;
        default:
            if (isTracking (out.producer, n))
                TrackingProcessor::releaseOutput (e.tracking[n], code, v);
            break;
    }
}

namespace {

template <typename Operation>
void forEachSlot (int input, Operation&& op)
{
    const EngineInputInfo& in = kEngineInputs[input];
    for (int slot = in.slot; slot < in.slot + in.slotCount; ++slot)
        op (in.module, slot);
}

/** Calls op with the record of the module that owns a module input (the engine's own
    inputs excepted). */
template <typename Operation>
void withInputModule (SynthEngine& e, Module module, Operation&& op)
{
    int n = 0;
    switch (module)
    {
        case Module::Oscillator1:
        case Module::Oscillator2:
        case Module::Oscillator3:
            op (e.oscillators[(int) module - (int) Module::Oscillator1]);
            break;
        case Module::Filter: op (e.filter); break;
        case Module::Adsr: op (e.adsr); break;
        case Module::Ar: op (e.ar); break;
        case Module::Amplifier: op (e.amplifier); break;
        case Module::VoltageProcessor: op (e.voltageProcessor); break;
        case Module::Lfo: op (e.lfo); break;
        case Module::EnvelopeFollower: op (e.follower); break;
        case Module::RingModulator: op (e.ringModulator); break;
        case Module::SampleAndHold: op (e.sampleAndHold); break;
        case Module::ElectronicSwitch: op (e.electronicSwitch); break;
        case Module::Sequencer: op (e.sequencer); break;
        default:
            if (isTracking (module, n))
                op (e.tracking[n]);
            break;
    }
}

} // namespace

void SynthEngine::setModuleInput (SynthEngine& e, int input, SignalBuffer* b, int v)
{
    if (! validInput (input) || v < 0 || v >= kMaxVoices)
        return;
    forEachSlot (input, [&] (Module module, int slot) {
        if (module == Module::Engine)
            e.engineInputs[slot].set (v, b);
        else
            withInputModule (e, module, [&] (auto& m) { std::decay_t<decltype (m)>::setInput (m, slot, b, v); });
    });
}

void SynthEngine::clearModuleInput (SynthEngine& e, int input, int v)
{
    if (! validInput (input) || v < 0 || v >= kMaxVoices)
        return;
    forEachSlot (input, [&] (Module module, int slot) {
        if (module == Module::Engine)
            e.engineInputs[slot].clear (v);
        else
            withInputModule (e, module, [&] (auto& m) { std::decay_t<decltype (m)>::clearInput (m, slot, v); });
    });
}

int SynthEngine::connect (SynthEngine& e, int source, int input)
{
    // An index outside the tables is refused outright: recording it would make a later
    // disconnect release an output that does not exist.
    if (! validSource (source) || ! validInput (input))
        return 0;
    if (e.inputSources[input].load (std::memory_order_relaxed) >= 0)
        return 0;
    e.inputSources[input].store (source, std::memory_order_relaxed);
    for (int v = 0; v < kMaxVoices; ++v)
        setModuleInput (e, input, getOutput (e, source, v), v);
    return 0;
}

void SynthEngine::disconnect (SynthEngine& e, int input)
{
    if (! validInput (input))
        return;
    const int source = e.inputSources[input].load (std::memory_order_relaxed);
    if (source < 0)
        return;
    e.inputSources[input].store (-1, std::memory_order_relaxed);
    for (int v = 0; v < kMaxVoices; ++v)
        clearModuleInput (e, input, v);
    for (int v = 0; v < kMaxVoices; ++v)
        releaseOutput (e, source, v);
}

int SynthEngine::getInputSource (const SynthEngine& e, int input)
{
    if (! validInput (input))
        return -1;
    return e.inputSources[input].load (std::memory_order_relaxed);
}

} // namespace vornix
