#pragma once

#include "CVornix.h"
#include "ParameterIndex.h"
#include "ParameterNames.h"
#include "UserPresetStore.h"
#include "TestFolders.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vornix::test {

/** The built plug-in library. */
inline const char* pluginFile() { return VORNIX_PLUGIN_FILE; }

/**
    A VST 2 host for tests: answers the version, time, vendor and product queries as set up
    and records what the plug-in reports (automation, edit brackets, MIDI requests). The
    callback is a plain function, so the host in use is the one current instance.
*/
struct TestHost
{
    TestHost() { current() = this; }
    ~TestHost() { current() = nullptr; }

    static TestHost*& current()
    {
        static TestHost* host = nullptr;
        return host;
    }

    static VstIntPtr callback (AEffect*, int opcode, int index, VstIntPtr value, void* ptr, float opt)
    {
        TestHost* host = current();
        if (host == nullptr)
            return 0;
        switch (opcode)
        {
            case audioMasterVersion: return host->version;
            case audioMasterAutomate: host->automation.emplace_back (index, opt); return 0;
            case audioMasterBeginEdit: host->edits.push_back (index); return 1;
            case audioMasterEndEdit: host->edits.push_back (-1 - index); return 1;
            case audioMasterWantMidi: ++host->midiRequests; return 1;
            case audioMasterGetTime:
                host->timeFilters.push_back ((int) value);
                return host->giveTime ? reinterpret_cast<VstIntPtr> (&host->time) : 0;
            case audioMasterGetVendorString: return answer (host->vendor, ptr);
            case audioMasterGetProductString: return answer (host->product, ptr);
            default: return 0;
        }
    }

    void setTempo (double bpm, bool valid = true)
    {
        giveTime = true;
        time.tempo = bpm;
        time.flags = valid ? kVstTempoValid | kVstTransportPlaying : kVstTransportPlaying;
    }

    int version = 2400;
    std::vector<std::pair<int, float>> automation;
    std::vector<int> edits;
    std::vector<int> timeFilters;
    int midiRequests = 0;
    bool giveTime = false;
    VstTimeInfo time {};
    /** Unanswered when empty. */
    std::optional<std::string> vendor, product;

private:
    static VstIntPtr answer (const std::optional<std::string>& text, void* ptr)
    {
        if (! text || ptr == nullptr)
            return 0;
        std::snprintf (static_cast<char*> (ptr), vst2::kHostStringSize, "%s", text->c_str());
        return 1;
    }
};

/** A preset store whose banks, sub-banks and presets have the given counts; loading a preset
    writes its indexes into the program name and records the load. */
struct CountedStore final : PresetStore
{
    /** presetCounts[bank][subBank]; the last bank is the "All" bank. */
    std::vector<std::vector<int>> presetCounts { { 3, 2 }, { 4 }, { 1 } };
    std::vector<std::string> loads;
    /** Called inside every load that finds its preset, on the loading thread. */
    std::function<void()> whileLoading;

    int getBankCount() override { return (int) presetCounts.size(); }
    int getSubBankCount (int bank) override { return validBank (bank) ? (int) presetCounts[(size_t) bank].size() : 0; }
    int getPresetCount (int bank, int subBank) override
    {
        return subBank >= 0 && subBank < getSubBankCount (bank) ? presetCounts[(size_t) bank][(size_t) subBank] : 0;
    }
    void getBankName (int bank, char* text, std::size_t size) override { copy ("bank" + std::to_string (bank), text, size); }
    void getSubBankName (int bank, int subBank, char* text, std::size_t size) override
    {
        copy ("sub" + std::to_string (bank) + std::to_string (subBank), text, size);
    }
    void getPresetName (int bank, int subBank, int preset, char* text, std::size_t size) override
    {
        if (preset < 0 || preset >= getPresetCount (bank, subBank))
            copy ("Error", text, size);
        else
            copy ("preset" + std::to_string (bank) + std::to_string (subBank) + std::to_string (preset), text, size);
    }
    bool loadPreset (int bank, int subBank, int preset, ProgramBlock& program, PresetAttributes&) override
    {
        if (preset < 0 || preset >= getPresetCount (bank, subBank))
            return false;
        const std::string name = std::to_string (bank) + "/" + std::to_string (subBank) + "/" + std::to_string (preset);
        loads.push_back (name);
        setProgramName (program, name.c_str());
        if (whileLoading)
            whileLoading();
        return true;
    }
    void repairIfOnlyInstance() override {}

private:
    bool validBank (int bank) const { return bank >= 0 && bank < (int) presetCounts.size(); }
    static void copy (const std::string& name, char* text, std::size_t size) { std::snprintf (text, size, "%s", name.c_str()); }
};

/** Records what the editor is told. */
struct RecordingEditor final : EditorOperations
{
    void setParameter (int index, float value) override { changes.emplace_back (index, value); }
    void showNoteOn (int note) override { keys.push_back (note); }
    void showNoteOff (int note) override { keys.push_back (-1 - note); }
    void refreshPresetDisplay() override { ++presetRefreshes; }
    void setMidiChannel (int channel) override { channels.push_back (channel); }
    void onPresetTreeChanged() override {}
    bool onWheel (float distance) override { wheel.push_back (distance); return true; }
    void closeSoundMapWindow() override {}
    void idle() override {}

    std::vector<std::pair<int, float>> changes;
    std::vector<int> keys, channels;
    std::vector<float> wheel;
    int presetRefreshes = 0;
};

/** The parts of a test instance: the store to create, and an editor that can fail. */
struct TestParts final : ProductParts
{
    std::unique_ptr<PresetStore> createPresetStore (const ProductPaths& paths) override
    {
        if (useUserStore)
            return std::make_unique<UserPresetStore> (paths);
        return useCountedStore ? std::unique_ptr<PresetStore> (std::make_unique<CountedStore>())
                               : std::make_unique<EmptyPresetStore>();
    }
    Preferences& getPreferences() override { return preferences; }
    std::unique_ptr<EditorOperations> createEditor (CVornix&) override
    {
        if (! editorCanBeMade)
            return nullptr;
        auto made = std::make_unique<RecordingEditor>();
        editor = made.get();
        return made;
    }
    void autoloadBanks (CVornix& instrument) override
    {
        ++autoloads;
        if (loadBanks)
            instrument.autoloadBanks();
    }
    void showImportFailed() override { ++importFailures; }
    void importOldMidiTemplate (ControlManager&) override { ++templateImports; }

    bool useCountedStore = false;
    /** The user's store in the data folder, as the product has it. */
    bool useUserStore = false;
    bool editorCanBeMade = true;
    /** Whether the automatic bank loading runs. */
    bool loadBanks = false;
    RecordingEditor* editor = nullptr;
    int autoloads = 0, templateImports = 0, importFailures = 0;
    UnstoredPreferences preferences;
};

/** Records the instance's own engine commands, then passes them on. */
struct CommandRecorder final : CommandEntry
{
    explicit CommandRecorder (SynthEngine& e) : engine (e) {}

    void command (const EngineMessage& message) override
    {
        sent.push_back (message);
        SynthEngine::command (engine, message);
    }

    /** The settings of every command of one kind, in the order sent. */
    template <typename Settings>
    std::vector<Settings> all() const
    {
        std::vector<Settings> found;
        for (const EngineMessage& m : sent)
            if (const auto* settings = std::get_if<Settings> (&m))
                found.push_back (*settings);
        return found;
    }

    SynthEngine& engine;
    std::vector<EngineMessage> sent;
};

/** A list of MIDI events for processEvents. */
class MidiList
{
public:
    MidiList& add (int offset, int status, int data1, int data2 = 0)
    {
        VstMidiEvent e {};
        e.type = kVstMidiType;
        e.byteSize = sizeof (VstMidiEvent);
        e.deltaFrames = offset;
        e.midiData[0] = (unsigned char) status;
        e.midiData[1] = (unsigned char) data1;
        e.midiData[2] = (unsigned char) data2;
        events.push_back (e);
        return *this;
    }

    VstEvents* list()
    {
        storage.assign (sizeof (VstEvents) + events.size() * sizeof (VstEvent*), 0);
        auto* l = reinterpret_cast<VstEvents*> (storage.data());
        l->numEvents = (int) events.size();
        for (size_t i = 0; i < events.size(); ++i)
            l->events[i] = reinterpret_cast<VstEvent*> (&events[i]);
        return l;
    }

private:
    std::vector<VstMidiEvent> events;
    std::vector<char> storage;
};

/** Stereo output buffers for one host block. */
struct StereoBlock
{
    explicit StereoBlock (int frames, float fill = 0.0f) : left ((size_t) frames, fill), right ((size_t) frames, fill) {}

    float** outputs()
    {
        pointers[0] = left.data();
        pointers[1] = right.data();
        return pointers;
    }

    std::vector<float> left, right;
    float* pointers[2] {};
};

/**
    One instance built in this process on test parts, with a fresh data folder and a test
    host. Its own engine commands pass through a recorder.
*/
class InstanceTest : public FreshXdgFolders
{
protected:
    void create()
    {
        effect.reset (static_cast<CVornix*> (createEffectInstance (TestHost::callback, parts)));
        ASSERT_NE (nullptr, effect);
        recorder = std::make_unique<CommandRecorder> (engine());
        effect->setCommandEntry (recorder.get());
        host.automation.clear();
    }

    void TearDown() override
    {
        effect.reset();
    }

    SynthEngine& engine() { return effect->getEngine(); }

    /** Writes a control map file into the data folder; `controls` is the body of its map. */
    void writeControlMap (const juce::String& fileName, const juce::String& name, int id, const juce::String& controls)
    {
        auto folder = dataHome.getChildFile ("Quarvel/Vornix2/control");
        folder.createDirectory();
        folder.getChildFile (fileName).replaceWithText (
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<map name=\"" + name + "\" id=\"" + juce::String (id) + "\"><map name=\"map\">"
            + controls + "</map></map>\n");
    }

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        AEffect* e = effect->getAeffect();
        return e->dispatcher (e, opcode, index, value, ptr, opt);
    }

    void render (int frames)
    {
        StereoBlock block (frames);
        effect->processReplacing (nullptr, block.outputs(), frames);
    }

    void sendMidi (MidiList& midi) { effect->processEvents (midi.list()); }

    float parameter (int index) { return effect->getParameter (index); }

    TestHost host;
    TestParts parts;
    std::unique_ptr<CVornix> effect;
    std::unique_ptr<CommandRecorder> recorder;
};

/** The plug-in library opened as a host opens it, with one instance made through its entry
    point for the test host. */
class LoadedPlugin
{
public:
    explicit LoadedPlugin (const char* entryName = "VSTPluginMain")
    {
        library = dlopen (pluginFile(), RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;
        entry = reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (library, entryName));
        if (entry != nullptr)
            effect = entry (TestHost::callback);
    }

    ~LoadedPlugin()
    {
        if (effect != nullptr)
            dispatch (effClose);
        if (library != nullptr)
            dlclose (library);
    }

    LoadedPlugin (const LoadedPlugin&) = delete;
    LoadedPlugin& operator= (const LoadedPlugin&) = delete;

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    std::string text (int opcode, int index = 0)
    {
        char buffer[256] {};
        dispatch (opcode, index, 0, buffer);
        return buffer;
    }

    /** Opens the effect as a host does before playing. */
    void start (float rate = 44100.0f, int block = 512)
    {
        dispatch (effOpen);
        dispatch (effSetSampleRate, 0, 0, nullptr, rate);
        dispatch (effSetBlockSize, 0, block);
        dispatch (effMainsChanged, 0, 1);
    }

    void process (StereoBlock& block, int frames) { effect->processReplacing (effect, nullptr, block.outputs(), frames); }

    /** The state as a host stores it. */
    std::vector<char> chunk()
    {
        void* data = nullptr;
        const auto size = dispatch (effGetChunk, 0, 0, &data);
        return data != nullptr && size > 0 ? std::vector<char> ((char*) data, (char*) data + size) : std::vector<char>();
    }

    VstIntPtr setChunk (std::vector<char>& bytes)
    {
        return dispatch (effSetChunk, 0, (VstIntPtr) bytes.size(), bytes.data());
    }

    void* library = nullptr;
    AEffect* (*entry) (audioMasterCallback) = nullptr;
    AEffect* effect = nullptr;
};

} // namespace vornix::test
