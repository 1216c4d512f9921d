/*
 * Makes and breaks patch connections by handing output buffers to input slots, voice by voice.
 * Indexes for sources and inputs are translated through two tables into a module and its own code
 * or slot. Connecting takes one use of the source for each of the kMaxVoices voices, and
 * disconnecting gives the same number back, with inputSources remembering which source to release.
 * An input holds one source at a time.
 */
#include "EngineModules.h"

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

// Codes below kPerVoiceSourceCount have a buffer for each voice; the rest ignore v and share one,
// so code kPerVoiceSourceCount + 2 gives singleSources[2].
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
    if (out.producer == Module::Engine)
    {
        e.sourceUses[code].add (1);
        e.totalUses.add (1);
        return engineSource (e, code, v);
    }
    // The reverb's outputs take no voice: the voices share one buffer, yet each call still counts
    // as a reader of its own.
    if (out.producer == Module::Reverb)
        return Reverb::getOutput (e.reverb, code);

    SignalBuffer* buffer = nullptr;
    withModule (e, out.producer, [&] (auto& m, auto&) { buffer = std::decay_t<decltype (m)>::getOutput (m, code, v); });
    return buffer;
}

void SynthEngine::releaseOutput (SynthEngine& e, int a, int v)
{
    if (! validSource (a) || v < 0 || v >= kMaxVoices)
        return;
    const EngineOutputInfo& out = kEngineOutputs[a];
    const int code = out.code;
    if (out.producer == Module::Engine)
    {
        e.sourceUses[code].release();
        e.totalUses.release();
        return;
    }
    if (out.producer == Module::Reverb)
    {
        Reverb::releaseOutput (e.reverb, code);
        return;
    }
    withModule (e, out.producer, [&] (auto& m, auto&) { std::decay_t<decltype (m)>::releaseOutput (m, code, v); });
}

namespace {

/** True for the modules with input slots (the noise generator has none). */
template <typename M, typename = void>
struct HasInputs : std::false_type {};

// Matches only when &M::setInput names a single function; an overloaded setInput would count as
// having no inputs.
template <typename M>
struct HasInputs<M, std::void_t<decltype (&M::setInput)>> : std::true_type {};

// One input may cover several consecutive slots: a first slot of 3 with a slotCount of 2 calls op
// for 3 and 4.
template <typename Operation>
void forEachSlot (int input, Operation&& op)
{
    const EngineInputInfo& in = kEngineInputs[input];
    for (int slot = in.slot; slot < in.slot + in.slotCount; ++slot)
        op (in.module, slot);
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
            withModule (e, module, [&] (auto& m, auto&) {
                using M = std::decay_t<decltype (m)>;
                // The lambda is compiled for each module type withModule passes, so a type without
                // setInput would not build without this test.
                if constexpr (HasInputs<M>::value)
                    M::setInput (m, slot, b, v);
            });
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
            withModule (e, module, [&] (auto& m, auto&) {
                using M = std::decay_t<decltype (m)>;
                if constexpr (HasInputs<M>::value)
                    M::clearInput (m, slot, v);
            });
    });
}

int SynthEngine::connect (SynthEngine& e, int source, int input)
{
    // An index outside the tables is refused outright: recording it would make a later
    // disconnect release an output that does not exist.
    if (! validSource (source) || ! validInput (input))
        return 0;
    // An occupied input keeps its source: overwriting the index would lose track of the uses that
    // disconnect has to release.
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
    // The slots let go of the buffers first, so none of this input's slots still refers to an
    // output whose last use is released below.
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
