/*
 * Loads a VST 2 plug-in from a shared library and drives it faster or slower than real time, block
 * by block, into two float buffers. The calls build on each other: load creates the effect, start
 * opens it and switches it on, restoreState may then hand it a chunk, and render feeds MIDI and
 * collects audio until stop. The effect asks for time, rate and block size through hostCallback,
 * which finds its host in the effect's user field and answers from the settings and timeInfo that
 * start and render maintain. Events come from demoPhrase or readMidiFile, and writeWav stores the
 * result.
 */
#include "OfflineHost.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace tools {

namespace {

using PluginEntry = AEffect* (*) (audioMasterCallback);

/** A VstEvents list with room for the events of one block. */
struct EventList
{
    // VstEvents ends in an array of pointers that is longer than declared, so the list lives in
    // raw bytes with extra room for capacity pointers. The MIDI events get their full number at
    // once and the vector never grows, which keeps the pointers to its elements valid.
    explicit EventList (size_t capacity)
        : storage (sizeof (VstEvents) + capacity * sizeof (VstEvent*)), midi (capacity)
    {
    }

    VstEvents* list() { return reinterpret_cast<VstEvents*> (storage.data()); }

    void clear() { list()->numEvents = 0; }

    // The list points into midi, so an added event stays valid until clear() lets its slot be
    // reused. Events beyond the capacity are dropped.
    void add (const TimedMidi& m, int delta)
    {
        VstEvents* events = list();
        if ((size_t) events->numEvents >= midi.size())
            return;
        VstMidiEvent& e = midi[(size_t) events->numEvents];
        e = {};
        e.type = kVstMidiType;
        e.byteSize = sizeof (VstMidiEvent);
        e.deltaFrames = delta;
        std::memcpy (e.midiData, m.bytes, 3);
        events->events[events->numEvents++] = reinterpret_cast<VstEvent*> (&e);
    }

    std::vector<char> storage;
    std::vector<VstMidiEvent> midi;
};

} // namespace

// The order matters: the effect is switched off, then closed, and the library goes last because
// the effect's code lives in it. The null checks cover a load that failed halfway.
OfflineHost::~OfflineHost()
{
    stop();
    if (plugin != nullptr)
        plugin->dispatcher (plugin, effClose, 0, 0, nullptr, 0.0f);
    if (library != nullptr)
        dlclose (library);
}

bool OfflineHost::load (const std::string& path, std::string& error)
{
    // RTLD_NOW resolves all functions at once, so a missing dependency fails here with a message
    // and not in the middle of a render.
    library = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
    {
        error = dlerror();
        return false;
    }
    auto entry = reinterpret_cast<PluginEntry> (dlsym (library, "VSTPluginMain"));
    // Older VST 2 plug-ins export their entry point as "main".
    if (entry == nullptr)
        entry = reinterpret_cast<PluginEntry> (dlsym (library, "main"));
    if (entry == nullptr)
    {
        error = "no VST 2 entry point in " + path;
        return false;
    }
    // The plug-in may already call hostCallback from inside its entry function, before user is set
    // below, so the callback has to cope without a host.
    plugin = entry (hostCallback);
    if (plugin == nullptr || plugin->magic != kEffectMagic)
    {
        error = "the plug-in refused to create an instance";
        // Clearing the pointer keeps the destructor from dispatching to something that is not a
        // valid effect; the library is still closed there.
        plugin = nullptr;
        return false;
    }
    plugin->user = this;
    return true;
}

void OfflineHost::start (const RenderSettings& s)
{
    settings = s;
    timeInfo = {};
    timeInfo.sampleRate = s.sampleRate;
    timeInfo.tempo = s.tempo;
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    // The flags tell the plug-in which fields of timeInfo it may rely on; render fills in the
    // position for each block.
    timeInfo.flags = kVstTransportPlaying | kVstTempoValid | kVstPpqPosValid | kVstTimeSigValid;
    plugin->dispatcher (plugin, effOpen, 0, 0, nullptr, 0.0f);
    plugin->dispatcher (plugin, effSetSampleRate, 0, 0, nullptr, (float) s.sampleRate);
    // Rate and block size are given before the effect is switched on, so it can prepare its
    // buffers for them. No block that render passes is longer than this size.
    plugin->dispatcher (plugin, effSetBlockSize, 0, s.blockSize, nullptr, 0.0f);
    plugin->dispatcher (plugin, effMainsChanged, 0, 1, nullptr, 0.0f);
}

bool OfflineHost::restoreState (const std::string& path, std::string& error)
{
    std::FILE* f = std::fopen (path.c_str(), "rb");
    if (f == nullptr)
    {
        error = "cannot open " + path;
        return false;
    }
    std::vector<char> state;
    char buffer[4096];
    for (size_t n; (n = std::fread (buffer, 1, sizeof buffer, f)) > 0;)
        state.insert (state.end(), buffer, buffer + n);
    std::fclose (f);
    // An empty file is refused without asking the effect. Index 0 marks the chunk as a whole bank
    // and not a single program, and a result of zero is taken as acceptance.
    if (state.empty()
        || plugin->dispatcher (plugin, effSetChunk, 0, (VstIntPtr) state.size(), state.data(), 0.0f) != 0)
    {
        error = "the plug-in refused the state in " + path;
        return false;
    }
    return true;
}

void OfflineHost::stop()
{
    if (plugin != nullptr)
        plugin->dispatcher (plugin, effMainsChanged, 0, 0, nullptr, 0.0f);
}

// Needs a started effect and events sorted by sample. Both buffers are resized to the frames plus
// the tail. The demo phrase at the default settings gives 352800 + 88200 = 441000 frames, which
// makes 861 blocks of 512 and a last one of 168.
void OfflineHost::render (const std::vector<TimedMidi>& events, long long frames,
                          std::vector<float>& left, std::vector<float>& right)
{
    const long long total = frames + (long long) (settings.tailSeconds * settings.sampleRate);
    left.assign ((size_t) total, 0.0f);
    right.assign ((size_t) total, 0.0f);
    std::vector<float> silence ((size_t) settings.blockSize, 0.0f);
    // Room for all events at once, so even a file whose events all fall into one block loses none.
    EventList list (events.size() + 1);
    size_t next = 0;

    for (long long pos = 0; pos < total; pos += settings.blockSize)
    {
        const int n = (int) std::min<long long> (settings.blockSize, total - pos);
        list.clear();
        // next carries on from block to block, so each event is sent once. With blocks of 512, an
        // event at sample 1000 goes into the block at 512 with an offset of 488.
        while (next < events.size() && events[next].sample < pos + n)
        {
            list.add (events[next], (int) std::max<long long> (events[next].sample - pos, 0));
            ++next;
        }
        // Events go out before the audio call, because their offsets refer to the block processed
        // next.
        if (list.list()->numEvents > 0)
            plugin->dispatcher (plugin, effProcessEvents, 0, 0, list.list(), 0.0f);

        timeInfo.samplePos = (double) pos;
        // Position in quarter notes: sample 22050 at 44100 Hz and a tempo of 120 is 0.5 * 120 / 60
        // = 1.0.
        timeInfo.ppqPos = (double) pos / settings.sampleRate * settings.tempo / 60.0;
        float* inputs[2] = { silence.data(), silence.data() };
        // The effect writes straight into the result at this block's position, so nothing is
        // copied afterwards.
        float* outputs[2] = { left.data() + pos, right.data() + pos };
        plugin->processReplacing (plugin, inputs, outputs, n);
    }
}

VstIntPtr OfflineHost::hostCallback (AEffect* effect, int opcode, int, VstIntPtr, void* ptr, float)
{
    // Without an effect, or before load has set user, there may be no host; requests that need one
    // then get 0.
    auto* host = effect != nullptr ? static_cast<OfflineHost*> (effect->user) : nullptr;
    switch (opcode)
    {
        case audioMasterVersion: return 2400;
        // The plug-in receives a pointer to the host's own timeInfo, whose contents change as
        // render moves on.
        case audioMasterGetTime: return host != nullptr ? reinterpret_cast<VstIntPtr> (&host->timeInfo) : 0;
        case audioMasterGetSampleRate: return host != nullptr ? (VstIntPtr) host->settings.sampleRate : 0;
        case audioMasterGetBlockSize: return host != nullptr ? host->settings.blockSize : 0;
        case audioMasterGetVendorString:
            if (ptr != nullptr)
                std::snprintf (static_cast<char*> (ptr), kVstMaxVendorStrLen, "%s", "Vornix");
            return 1;
        case audioMasterGetProductString:
            if (ptr != nullptr)
                std::snprintf (static_cast<char*> (ptr), kVstMaxProductStrLen, "%s", "Vornix Offline Host");
            return 1;
        // Zero tells the plug-in that the host does not support the request.
        default: return 0;
    }
}

std::vector<TimedMidi> OfflineHost::demoPhrase (double sampleRate, double tempo, long long& length)
{
    // Samples per beat: 60 / 120 * 44100 = 22050 at the default settings.
    const double beat = 60.0 / tempo * sampleRate;
    std::vector<TimedMidi> events;
    auto note = [&] (double startBeat, double beats, int key, int velocity) {
        const auto on = (long long) std::llround (startBeat * beat);
        const auto off = (long long) std::llround ((startBeat + beats) * beat);
        events.push_back ({ on, { 0x90, (unsigned char) key, (unsigned char) velocity } });
        events.push_back ({ off, { 0x80, (unsigned char) key, 0 } });
    };
    // Four bars: A minor, F, C, G chords under a small melody.
    const int chords[4][3] = { { 57, 60, 64 }, { 53, 57, 60 }, { 48, 52, 55 }, { 55, 59, 62 } };
    for (int bar = 0; bar < 4; ++bar)
        for (int k : chords[bar])
            note (bar * 4.0, 3.8, k, 90);
    const int melody[] = { 76, 74, 72, 71, 72, 74, 76, 79, 77, 76, 74, 72, 71, 72, 74, 67 };
    for (int i = 0; i < 16; ++i)
        note (i * 1.0, 0.9, melody[i], 100);
    std::sort (events.begin(), events.end(), [] (const TimedMidi& a, const TimedMidi& b) { return a.sample < b.sample; });
    length = (long long) std::llround (16 * beat);
    return events;
}

// The tempo argument is ignored, since timing comes from the file's own tempo events. When the
// file cannot be read, events and length stay untouched.
bool OfflineHost::readMidiFile (const std::string& path, double sampleRate, double,
                                std::vector<TimedMidi>& events, long long& length)
{
    juce::File file (path);
    juce::FileInputStream in (file);
    juce::MidiFile midi;
    if (! in.openedOk() || ! midi.readFrom (in))
        return false;
    // This has to come before the meta events are skipped below, because the tempo changes among
    // them decide the seconds.
    midi.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence all;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        all.addSequence (*midi.getTrack (t), 0.0);
    all.updateMatchedPairs();
    events.clear();
    length = 0;
    for (int i = 0; i < all.getNumEvents(); ++i)
    {
        const juce::MidiMessage& m = all.getEventPointer (i)->message;
        // Only messages of up to three bytes fit TimedMidi; a two-byte one, such as a program
        // change, leaves the last byte at zero.
        if (m.isMetaEvent() || m.isSysEx() || m.getRawDataSize() > 3)
            continue;
        TimedMidi t;
        t.sample = (long long) std::llround (m.getTimeStamp() * sampleRate);
        std::memcpy (t.bytes, m.getRawData(), (size_t) m.getRawDataSize());
        events.push_back (t);
        // The length ends at the last message kept, so a later end-of-track mark does not extend
        // it.
        length = std::max (length, t.sample);
    }
    // A stable sort keeps messages at the same sample in sequence order, so a release followed by
    // a new strike of the same key is not swapped.
    std::stable_sort (events.begin(), events.end(), [] (const TimedMidi& a, const TimedMidi& b) { return a.sample < b.sample; });
    return true;
}

// The frame count comes from left, so right must hold at least as many samples. Numbers are
// written as they lie in memory, which matches the WAV format on a little-endian machine.
bool writeWav (const std::string& path, const std::vector<float>& left, const std::vector<float>& right, double sampleRate)
{
    const std::string temporary = path + ".part";
    std::FILE* f = std::fopen (temporary.c_str(), "wb");
    if (f == nullptr)
        return false;
    const auto frames = (uint32_t) left.size();
    const uint32_t dataBytes = frames * 2 * 4;
    auto u32 = [f] (uint32_t v) { std::fwrite (&v, 4, 1, f); };
    auto u16 = [f] (uint16_t v) { std::fwrite (&v, 2, 1, f); };
    std::fwrite ("RIFF", 1, 4, f);
    // The size counts everything after this field: 4 bytes for "WAVE", 24 for the format chunk, 8
    // for the data header, then the samples. 441000 frames make 3528000 data bytes and a value of
    // 3528036.
    u32 (36 + dataBytes);
    std::fwrite ("WAVEfmt ", 1, 8, f);
    u32 (16);
    u16 (3);   // IEEE float
    u16 (2);
    u32 ((uint32_t) sampleRate);
    // Bytes per second at 8 bytes a frame, two channels of four bytes each: 352800 at 44100 Hz.
    u32 ((uint32_t) sampleRate * 8);
    u16 (8);
    u16 (32);
    std::fwrite ("data", 1, 4, f);
    u32 (dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
    {
        std::fwrite (&left[i], 4, 1, f);
        std::fwrite (&right[i], 4, 1, f);
    }
    // The single writes are not checked one by one; flushing first lets the stream's error flag
    // speak for all of them.
    const bool ok = std::fflush (f) == 0 && ! std::ferror (f);
    std::fclose (f);
    // Replace the old file only with a complete new one.
    if (! ok || std::rename (temporary.c_str(), path.c_str()) != 0)
    {
        std::remove (temporary.c_str());
        return false;
    }
    return true;
}

} // namespace tools
