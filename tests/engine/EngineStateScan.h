/*
 * Finds NaNs, infinities and subnormals in the engine's stored state and names the place.
 * forEachEngineState hands each run of values to a visitor, and findStateOfClass is such a
 * visitor: it screens a run with mayHoldBroken and classifies value by value only where the screen
 * hits. State is listed by hand, so a new buffer or smoothed value in a module goes unseen until
 * it is added here, and each length must match what the module allocates. Fields are read without
 * locking, so the engine must not render on another thread during a scan.
 */
#pragma once

#include "SynthEngine.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

/*
    Walks every float and double that the engine keeps from one block to the next: its own
    buffers and the memory and per-voice state of every module. Tests use it to look for
    values that must never be kept (NaN, infinities, subnormals) and to tell where they sit.
*/
namespace vornix::test {

/** Where a run of state lives: a part of the engine, a unit of it (a voice, an output, a
    channel; -1 for none) and a field. It becomes text only when a test reports it. */
struct StateName
{
    // Only the pointers are kept, so part and field must outlive the name. The callers here pass
    // string literals, which makes building a name cheap enough to do for every run.
    const char* part;
    int unit = -1;
    const char* field = nullptr;

    std::string text() const
    {
        std::string t = part;
        // Unit 0 is a real unit and is printed; only negative values mean none. For example {
        // "filter voice", 0, "x1" } becomes "filter voice 0 x1".
        if (unit >= 0)
            t += " " + std::to_string (unit);
        if (field != nullptr)
            t += std::string (" ") + field;
        return t;
    }
};

/** Calls visit (name, pointer, count) for every run of floats or doubles of the engine's state,
    name being a StateName; runs that are not allocated are skipped. */
template <typename Visit>
void forEachEngineState (const SynthEngine& e, Visit&& visit)
{
    // The pointer type is left open because the state mixes floats and doubles, so a visitor has
    // to accept both.
    auto run = [&] (const StateName& name, const auto* p, int count) {
        if (p != nullptr && count > 0)
            visit (name, p, (size_t) count);
    };
    // A single value is a run of length one, so its index in a report is 0.
    auto value = [&] (const StateName& name, const auto& x) { visit (name, &x, (size_t) 1); };
    // The storage covers all voices in one run, each with its history and its block: 9 + 44 = 53
    // values per voice at the default sizes. History and block come from the module that owns the
    // outputs.
    auto voices = [&] (const StateName& name, const VoiceOutputs& o, int history, int block) {
        run (name, o.storage, kMaxVoices * (history + block));
    };
    // The data pointer sits after the history, so the run starts that much earlier. The null check
    // comes first because stepping back from a null pointer is not valid.
    auto signal = [&] (const StateName& name, const SignalBuffer& s) {
        if (s.data != nullptr)
            run (name, s.data - s.history, s.history + s.block);
    };
    auto line = [&] (const StateName& name, const DelayLine& d) { run (name, d.buffer, d.size); };
    static const char* const oscillatorNames[3] = { "oscillator 1", "oscillator 2", "oscillator 3" };

    // The engine's own buffers and smoothed values
    const int block = e.blockLength;
    const int history = e.historyLength;
    // The output buffers are longer than one block, so their own length is used here and not
    // block.
    run ({ "left" }, e.left, e.outputBufferLength);
    run ({ "right" }, e.right, e.outputBufferLength);
    run ({ "voice sum" }, e.voiceSum, block);
    run ({ "reverb input" }, e.reverbInput, block);
    for (int s = 0; s < kPerVoiceSourceCount; ++s)
        voices ({ "engine source", s }, e.perVoiceSources[s], history, block);
    for (int s = 0; s < kSingleSourceCount; ++s)
        signal ({ "engine single source", s }, e.singleSources[s]);
    // From here on the values are carried from block to block, so a broken one could persist long
    // after the signal that caused it.
    run ({ "smoothed pressure" }, e.voices.smoothedPressure, kMaxVoices);
    run ({ "mixer level A" }, e.voices.levelA, kMaxVoices);
    run ({ "mixer level B" }, e.voices.levelB, kMaxVoices);
    value ({ "dc state" }, e.dcState);
    value ({ "smoothed bend" }, e.smoothedBend);
    value ({ "smoothed wheel" }, e.smoothedWheel);
    value ({ "pan gain left" }, e.panGainLeft);
    value ({ "pan gain right" }, e.panGainRight);
    value ({ "master gain" }, e.masterGain);

    for (int k = 0; k < 3; ++k)
    {
        const Oscillator& o = e.oscillators[k];
        const char* name = oscillatorNames[k];
        for (int out = 0; out < 4; ++out)
            voices ({ name, out, "output" }, o.outputs[out], o.history, o.block);
        // One allocation holds four rings for each voice, so the whole of it is a single run.
        run ({ name, -1, "rings" }, o.rings, kMaxVoices * 4 * o.ringSize);
        run ({ name, -1, "modulation" }, o.modulationStorage, o.bufferLength);
        // The voice fields sit in a struct, so each is visited on its own. The unit means the
        // voice here, but the output in the loop above; the field text tells them apart.
        for (int v = 0; v < kMaxVoices; ++v)
        {
            const OscillatorVoice& s = o.voice[v];
            value ({ name, v, "phase" }, s.phase);
            value ({ name, v, "square" }, s.square);
            value ({ name, v, "jitter debt" }, s.jitterDebt);
            value ({ name, v, "triangle gain" }, s.gain);
            value ({ name, v, "leak" }, s.leak);
            value ({ name, v, "integrator" }, s.integrator);
            value ({ name, v, "triangle dc" }, s.dcState);
            value ({ name, v, "sine phase" }, s.sinePhase);
            value ({ name, v, "smoothed width" }, s.smoothedWidth);
        }
        value ({ name, -1, "drift" }, o.drift);
    }

    const Filter& f = e.filter;
    voices ({ "filter output" }, f.output, f.history, f.block);
    // The input storage is sized by the filter's own input delay and not by the history, so the
    // voices helper does not fit.
    run ({ "filter input" }, f.inputStorage, kMaxVoices * (f.block + Filter::kInputDelay));
    for (int v = 0; v < kMaxVoices; ++v)
    {
        const FilterVoice& s = f.voice[v];
        value ({ "filter voice", v, "x1" }, s.x1);
        value ({ "filter voice", v, "x2" }, s.x2);
        value ({ "filter voice", v, "y1" }, s.y1);
        value ({ "filter voice", v, "y2" }, s.y2);
        run ({ "filter voice", v, "four-pole x" }, s.x, 4);
        run ({ "filter voice", v, "four-pole y" }, s.y, 4);
        value ({ "filter voice", v, "resonance" }, s.resonance);
        value ({ "filter voice", v, "cutoff" }, s.currentCutoff);
        value ({ "filter voice", v, "limiter gain" }, s.limiterGain);
        value ({ "filter voice", v, "peak" }, s.peak);
    }

    // Both envelopes have the same type and differ only by address, which is how the name is
    // picked.
    for (const EnvelopeGenerator* envelope : { &e.adsr, &e.ar })
    {
        const char* name = envelope == &e.adsr ? "ADSR" : "AR";
        voices ({ name, -1, "output" }, envelope->outputs, envelope->history, envelope->block);
        run ({ name, -1, "level" }, envelope->level, kMaxVoices);
        run ({ name, -1, "last output" }, envelope->lastOutput, kMaxVoices);
    }

    const Amplifier& a = e.amplifier;
    voices ({ "amplifier output" }, a.output, a.history, a.block);
    // One block shared by the voices, unlike the exponential gains below, which have one value per
    // voice.
    run ({ "amplifier gain" }, a.gain, a.block);
    run ({ "amplifier exponential gain 1" }, a.exponentialGain1, kMaxVoices);
    run ({ "amplifier exponential gain 2" }, a.exponentialGain2, kMaxVoices);

    const VoltageProcessor& p = e.voltageProcessor;
    for (int c = 0; c < VoltageProcessor::kChannels; ++c)
    {
        voices ({ "processor channel", c, "output" }, p.outputs[c], p.history, p.block);
        run ({ "processor channel", c, "gain" }, p.channels[c].gain, kMaxVoices);
        run ({ "processor channel", c, "lag" }, p.channels[c].lag, kMaxVoices);
        // Smoothed once per channel, while gain and lag are kept per voice.
        value ({ "processor channel", c, "AM" }, p.channels[c].amSmoothed);
    }

    const NoiseGenerator& n = e.noise;
    voices ({ "noise output" }, n.outputs, n.history, n.block);
    run ({ "noise y1" }, n.y1, kMaxVoices);
    run ({ "noise y2" }, n.y2, kMaxVoices);

    const Lfo& l = e.lfo;
    voices ({ "LFO sine" }, l.sineOut, l.history, l.block);
    voices ({ "LFO saw" }, l.sawOut, l.history, l.block);
    voices ({ "LFO square" }, l.squareOut, l.history, l.block);
    voices ({ "LFO triangle" }, l.triangleOut, l.history, l.block);
    signal ({ "LFO mono square" }, l.monoSquare);
    run ({ "LFO level" }, l.level, kMaxVoices);
    value ({ "LFO ramp" }, l.ramp);
    value ({ "LFO triangle state" }, l.triangle);

    const EnvelopeFollower& follower = e.follower;
    voices ({ "follower output" }, follower.outputs[0], follower.history, follower.block);
    run ({ "follower level" }, follower.level, kMaxVoices);

    const RingModulator& r = e.ringModulator;
    voices ({ "ring modulator output" }, r.outputs, r.history, r.block);
    // Three rings for each voice in one allocation.
    run ({ "ring modulator rings" }, r.ringStorage, kMaxVoices * 3 * MirrorRing::kSize);

    const SampleAndHold& sh = e.sampleAndHold;
    voices ({ "sample and hold value" }, sh.heldOut, sh.history, sh.block);
    voices ({ "sample and hold clock" }, sh.clockOut, sh.history, sh.block);
    run ({ "sample and hold held" }, sh.held, kMaxVoices);
    run ({ "sample and hold smoothed" }, sh.smoothed, kMaxVoices);

    const ElectronicSwitch& sw = e.electronicSwitch;
    voices ({ "switch output" }, sw.outputs[0], sw.history, sw.block);
    run ({ "switch smoothed" }, sw.smoothed, kMaxVoices);
    run ({ "switch selected" }, sw.selected, kMaxVoices);

    for (int t = 0; t < 4; ++t)
    {
        const TrackingProcessor& tp = e.tracking[t];
        // Tracking processors are named from 1, so "tracking 1" is index 0 of the array. Voices,
        // channels and sequencer outputs are named from 0.
        voices ({ "tracking", t + 1, "output" }, tp.output, tp.history, tp.block);
        run ({ "tracking", t + 1, "smoothed" }, tp.smoothed, kMaxVoices);
        value ({ "tracking", t + 1, "position" }, tp.position);
    }

    const Sequencer& sq = e.sequencer;
    for (int o = 0; o < Sequencer::kOutputCount; ++o)
        voices ({ "sequencer output", o }, sq.outputs[o], sq.history, sq.block);
    value ({ "sequencer glided A" }, sq.glidedA);
    value ({ "sequencer glided B" }, sq.glidedB);

    // A delay line whose buffer is null is skipped, but the smoothed values after it are visited
    // either way.
    line ({ "delay left line" }, e.delay.left);
    line ({ "delay right line" }, e.delay.right);
    value ({ "delay wet" }, e.delay.wet);
    value ({ "delay feedback left" }, e.delay.feedbackLeft);
    value ({ "delay feedback right" }, e.delay.feedbackRight);
    value ({ "delay time left" }, e.delay.timeLeft);
    value ({ "delay time right" }, e.delay.timeRight);

    line ({ "chorus line A" }, e.chorus.lineA);
    line ({ "chorus line B" }, e.chorus.lineB);
    value ({ "chorus wet" }, e.chorus.wet);
    value ({ "chorus depth" }, e.chorus.depth);
    value ({ "chorus base delay" }, e.chorus.baseDelay);

    const Reverb& rv = e.reverb;
    signal ({ "reverb left" }, rv.left);
    signal ({ "reverb right" }, rv.right);
    run ({ "reverb tank A" }, rv.tankA.memory, Reverb::tankSize);
    run ({ "reverb tank B" }, rv.tankB.memory, Reverb::tankSize);
    run ({ "reverb network" }, rv.network, Reverb::inputSize);
    for (const Reverb::Tank* tank : { &rv.tankA, &rv.tankB })
    {
        value ({ "reverb damping m1" }, tank->m1);
        value ({ "reverb damping m2" }, tank->m2);
    }
    value ({ "reverb body s1" }, rv.s1);
    value ({ "reverb body s2" }, rv.s2);
    value ({ "reverb body y1" }, rv.y1);
    value ({ "reverb body y2" }, rv.y2);
}

/** A quick look at the raw bits of a run, which the compiler can vectorise: true when some
    value may be a NaN or an infinity (exponent all ones), or with `subnormal` a subnormal
    (exponent all zeros, fraction not). The delay lines alone hold millions of values. */
template <typename T>
bool mayHoldBroken (const T* p, size_t count, bool subnormal)
{
    using Bits = std::conditional_t<sizeof (T) == 4, uint32_t, uint64_t>;
    // The exponent bits of a float or a double. For 1.0f, bits 0x3f800000, the mask leaves
    // 0x3f800000, which is neither all ones nor zero, so neither test hits.
    constexpr Bits exponent = sizeof (T) == 4 ? (Bits) 0x7f800000u : (Bits) 0x7ff0000000000000ull;
    bool any = false;
    // Runs to the end even after a hit, since an early exit would get in the way of vectorising.
    for (size_t i = 0; i < count; ++i)
    {
        Bits b;
        // Copying the bytes is the defined way to read a value's bits; a pointer cast would break
        // the aliasing rules.
        std::memcpy (&b, p + i, sizeof b);
        const Bits e = b & exponent;
        // The shift drops the sign bit, so -0.0f (0x80000000) becomes 0 and does not count as
        // subnormal, while 0x00000001 becomes 2 and does. Without subnormal, NaN and infinity look
        // alike, so a hit only means that the run needs a closer look.
        any |= subnormal ? (e == 0 && (Bits) (b << 1) != 0) : e == exponent;
    }
    return any;
}

/** Where the engine keeps a value of the given class (FP_NAN, FP_INFINITE or FP_SUBNORMAL),
    as "name[index]", or an empty text when it keeps none. */
inline std::string findStateOfClass (const SynthEngine& e, int fpClass)
{
    std::string found;
    forEachEngineState (e, [&] (const StateName& name, const auto* p, size_t count) {
        // The walk cannot be stopped from inside, so once something is found the remaining runs
        // are passed over here. The screen knows only the three classes named above; asking for
        // FP_ZERO or FP_NORMAL would skip nearly every run.
        if (! found.empty() || ! mayHoldBroken (p, count, fpClass == FP_SUBNORMAL))
            return;
        // Settles what the screen left open: a run holding only infinities passes it in a search
        // for NaN but matches nothing here. The first match ends the loop, giving text such as
        // "filter voice 3 four-pole y[2]".
        for (size_t i = 0; i < count && found.empty(); ++i)
            if (std::fpclassify (p[i]) == fpClass)
                found = name.text() + "[" + std::to_string (i) + "]";
    });
    return found;
}

} // namespace vornix::test
