#include "CVornix.h"
#include "ScratchHome.h"
#include "VstConstants.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

using namespace vornix;

namespace {

/** The preset loads that the instances told the host of: each load asks it to update its
    display. */
std::atomic<int> hostDisplayUpdates { 0 };

VstIntPtr benchHost (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    if (opcode == vst2::kAudioMasterUpdateDisplay)
        hostDisplayUpdates.fetch_add (1, std::memory_order_relaxed);
    return opcode == audioMasterVersion ? 2400 : 0;
}

/** The index of the bank of that name, or -1. */
int findBank (CVornix& synth, const juce::String& name)
{
    char text[CVornix::nameSize];

    for (int bank = 0; bank < synth.getBankCount(); ++bank)
    {
        synth.getBankName (text, bank);
        if (name == juce::String::fromUTF8 (text))
            return bank;
    }

    return -1;
}

} // namespace

// The whole audio road of one instance: 32 polyphonic voices held, notes changing every
// block, host blocks of the given size through processReplacing.
static void BM_PluginThirtyTwoVoices (benchmark::State& state)
{
    const bench::ScratchHome home;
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
// parsed, and the whole program sent to the engine, the editor and the host. The store is a
// new user's, with the factory bank imported from the automatic-loading folder after the
// user's own first bank; the changes walk the presets of the factory bank's first sub-bank.
static void BM_ProgramChange (benchmark::State& state)
{
    const bench::ScratchHome home;
    const juce::File bankFile (VORNIX_FACTORY_BANK_FILE);
    const auto autoload = home.productData().getChildFile ("autoload");
    if (! autoload.createDirectory() || ! bankFile.copyFileTo (autoload.getChildFile (bankFile.getFileName())))
    {
        state.SkipWithError ("the factory bank could not be put in the automatic-loading folder");
        return;
    }

    StandInParts parts;
    std::unique_ptr<AudioEffect> effect (createEffectInstance (benchHost, parts));
    auto* synth = static_cast<CVornix*> (effect.get());
    // The bank takes its file's name.
    const int bank = synth != nullptr ? findBank (*synth, bankFile.getFileNameWithoutExtension()) : -1;
    if (bank < 0 || synth->selectBankSubBankPreset (bank, 0, 0) != 0 || synth->getCachedPresetCount() < 2)
    {
        state.SkipWithError ("no factory sub-bank of two presets to change between");
        return;
    }
    const int presets = std::min (synth->getCachedPresetCount(), 128);

    VstMidiEvent change {};
    change.type = kVstMidiType;
    change.byteSize = sizeof (VstMidiEvent);
    change.midiData[0] = 0xC0;
    std::vector<char> storage (sizeof (VstEvents) + sizeof (VstEvent*));
    auto* list = reinterpret_cast<VstEvents*> (storage.data());
    list->numEvents = 1;
    list->events[0] = reinterpret_cast<VstEvent*> (&change);

    const int loadsBefore = hostDisplayUpdates.load();
    int preset = 0;
    for (auto _ : state)
    {
        preset = (preset + 1) % presets;
        change.midiData[1] = (unsigned char) preset;
        synth->processEvents (list);
    }

    // A change that loaded nothing would have timed a lookup, not a load.
    if (hostDisplayUpdates.load() - loadsBefore != (int) state.iterations() || synth->getCurrentBank() != bank
        || synth->getCurrentPreset() != preset)
        state.SkipWithError ("a program change loaded no preset");
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_ProgramChange)->Unit (benchmark::kMicrosecond);
