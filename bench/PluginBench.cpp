#include "CVornix.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace vornix;

namespace {

VstIntPtr benchHost (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

/** Keeps the instance's files out of the user's folders. */
void useScratchFolders()
{
    static const std::string root = [] {
        char pattern[] = "/tmp/vornix-bench-XXXXXX";
        const char* made = mkdtemp (pattern);
        return std::string (made != nullptr ? made : "/tmp");
    }();
    setenv ("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
}

} // namespace

// The whole audio road of one instance: 32 polyphonic voices held, notes changing every
// block, host blocks of the given size through processReplacing.
static void BM_PluginThirtyTwoVoices (benchmark::State& state)
{
    useScratchFolders();
    StandInParts parts;
    std::unique_ptr<AudioEffect> effect (createEffectInstance (benchHost, parts));
    auto* synth = static_cast<CVornix*> (effect.get());
    if (synth == nullptr || ! synth->isEngineReady())
    {
        state.SkipWithError ("no instance");
        return;
    }
    synth->setSampleRate (48000.0f);
    synth->setParameter (253, 0.0f);    // polyphonic
    synth->setParameter (254, 31.0f);   // 32 voices

    const int blockSize = (int) state.range (0);
    std::vector<float> left ((size_t) blockSize), right ((size_t) blockSize);
    float* outputs[2] = { left.data(), right.data() };

    std::vector<VstMidiEvent> events (32);
    std::vector<char> storage (sizeof (VstEvents) + events.size() * sizeof (VstEvent*));
    auto* list = reinterpret_cast<VstEvents*> (storage.data());
    auto send = [&] (int count, int status, int firstKey) {
        list->numEvents = count;
        for (int i = 0; i < count; ++i)
        {
            VstMidiEvent& e = events[(size_t) i];
            e = {};
            e.type = kVstMidiType;
            e.byteSize = sizeof (VstMidiEvent);
            e.deltaFrames = i * blockSize / count;
            e.midiData[0] = (unsigned char) status;
            e.midiData[1] = (unsigned char) (firstKey + i);
            e.midiData[2] = 100;
            list->events[i] = reinterpret_cast<VstEvent*> (&e);
        }
        synth->processEvents (list);
    };

    send (32, 0x90, 40);
    int block = 0;
    for (auto _ : state)
    {
        // One key moves each block, so voices keep being stolen and re-attacked.
        const int key = 40 + block % 32;
        send (1, 0x80, key);
        send (1, 0x90, key);
        synth->processReplacing (nullptr, outputs, blockSize);
        benchmark::DoNotOptimize (left.data());
        ++block;
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_PluginThirtyTwoVoices)->Arg (64)->Arg (512)->Arg (4096);

// A MIDI program change on the audio thread: the preset's parameter file opened, read and
// parsed, and the whole program sent to the engine, the editor and the host. The store holds
// the factory bank, imported from the automatic-loading folder as a new user's store does.
static void BM_ProgramChange (benchmark::State& state)
{
    useScratchFolders();
    const auto autoload = juce::File (std::getenv ("XDG_DATA_HOME")).getChildFile ("Quarvel/Vornix2/autoload");
    autoload.createDirectory();
    juce::File (VORNIX_FACTORY_BANK_FILE).copyFileTo (autoload.getChildFile ("Factory.vykbank2"));

    StandInParts parts;
    std::unique_ptr<AudioEffect> effect (createEffectInstance (benchHost, parts));
    auto* synth = static_cast<CVornix*> (effect.get());
    if (synth == nullptr || synth->selectBankSubBankPreset (0, 0, 0) != 0 || synth->getCachedPresetCount() < 2)
    {
        state.SkipWithError ("no factory presets");
        return;
    }

    VstMidiEvent change {};
    change.type = kVstMidiType;
    change.byteSize = sizeof (VstMidiEvent);
    change.midiData[0] = 0xC0;
    std::vector<char> storage (sizeof (VstEvents) + sizeof (VstEvent*));
    auto* list = reinterpret_cast<VstEvents*> (storage.data());
    list->numEvents = 1;
    list->events[0] = reinterpret_cast<VstEvent*> (&change);

    for (auto _ : state)
    {
        change.midiData[1] = (unsigned char) (change.midiData[1] ^ 1);
        synth->processEvents (list);
    }
}
BENCHMARK (BM_ProgramChange)->Unit (benchmark::kMicrosecond);
