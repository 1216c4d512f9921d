#include "CVornix.h"

#include "CCPFileIO.h"
#include "ParameterIndex.h"
#include "ParameterNames.h"
#include "PresetId.h"
#include "PresetManager.h"
#include "SharedObjects.h"
#include "SoundCategories.h"
#include "SoundMapParameters.h"
#include "TestRequests.h"
#include "ValueTexts.h"
#include "WordConversion.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace vornix {

namespace {

constexpr const char* kProductName = "Vornix2";
constexpr const char* kVendorName = "Quarvel";
constexpr float kInitialSampleRate = 44100.0f;
constexpr double kInitialTempo = 120.0;
constexpr double kLowestTempo = 1.0;
constexpr double kHighestTempo = 350.0;
/** The time information the tempo needs: tempo, musical position and transport. */
constexpr VstInt32 kTimeInfoRequest = 0x602;

/** The key that pressure gives to every key. */
constexpr int kAllKeys = -1;
/** Controller 120 silences everything: notes, sustain and every tail. */
constexpr int kAllSoundOffController = 120;
/** Controllers 123 to 127 release every note. */
constexpr int kFirstAllNotesOffController = 123;

/** Parameters whose settings follow the host tempo, in the order they are sent again. */
constexpr int kTempoSyncedParameters[] = {
    param::kDelaySync, param::kLfoSync, param::kSequencerSync, param::kSampleHoldSync,
    param::trackingSync (0), param::trackingSync (1), param::trackingSync (2), param::trackingSync (3)
};

constexpr int kHighestBendRange = 48;

/** A 7-bit MIDI value as 0..1, in single precision. */
float midiUnit (int value) noexcept
{
    return (float) value * (1.0f / 127.0f);
}

/** Copies text into a buffer of size bytes, cut to fit and terminated. */
void copyText (char* buffer, std::size_t size, const char* text) noexcept
{
    std::snprintf (buffer, size, "%s", text);
}

/** Automatic bank loading of all instances runs one at a time. */
std::mutex& autoloadLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

//==============================================================================
CVornix::CVornix (audioMasterCallback host, ProductParts& productParts)
    : AudioEffectX (host, numPrograms, numParameters), parts (productParts)
{
    model.setAutomationHost (this);
    model.setPresetSelector (this);

    try
    {
        SharedObjects::acquire (parts);
        shared = true;
        store = SharedObjects::getPresetStore();
        paths = SharedObjects::getProductPaths();
        if (PresetManager* manager = getPresetManager())
            manager->addListener (this);

        // Every instance starts on the user's default control map.
        if (ControlMap* map = controls.getDefaultMap())
            controls.selectMapByName (map->getName());

        parts.getPreferences().load (getDataFolder (productFolderName, paths->getRegistryKey()).getChildFile ("Vornix2.prefs"));
        store->repairIfOnlyInstance();

        instrumentEditor = parts.createEditor (*this);
        if (instrumentEditor == nullptr)
        {
            failed = true;
            return;
        }
        model.setEditor (instrumentEditor.get());
        // An editor with a window tells hosts that there is one to open.
        if (AEffEditor* window = instrumentEditor->getWindow())
            setEditor (window);

        {
            std::lock_guard<std::mutex> guard (autoloadLock());
            parts.autoloadBanks (*this);
        }

        addParameterRange (0, param::kAutomatableCount - 1, true);
        addParameterRange (param::kAutomatableCount, param::kFirstCable - 1, false);
        addParameterRange (param::kFirstCable, param::kAutoRepeat, false);
        addParameterRange (param::kEffectsHatch, param::kMidiChannel, false);

        if (host != nullptr)
        {
            setNumInputs (numInputs);
            setNumOutputs (numOutputs);
            canProcessReplacing (true);
            hasVu (false);
            hasClip (false);
            canMono (true);
            programsAreChunks (true);
            isSynth (true);
            setUniqueID (uniqueId);
        }

        allocateEngine();
        model.getProgram().midiChannel = 0.0f;
        parts.importOldMidiTemplate (controls);
        loadStartupPreset();
    }
    catch (...)
    {
        failed = true;
    }
}

CVornix::~CVornix()
{
    // The editor goes first, while the shared objects (JUCE's user-interface layer among
    // them) that its window uses still stand.
    model.setEditor (nullptr);
    setEditor (nullptr);
    instrumentEditor = nullptr;
    if (PresetManager* manager = getPresetManager())
        manager->removeListener (this);
    SynthEngine::freeBuffers (engine);
    if (shared)
        SharedObjects::release (parts);
    SynthEngine::destroyModules (engine);
}

void CVornix::allocateEngine()
{
    AudioEffect::setSampleRate (kInitialSampleRate);

    // A failed allocation leaves the engine not ready: the instance then plays silence.
    if (SynthEngine::allocate (engine, numOutputs) == 0)
    {
        cmd::SampleRate rate;
        rate.rate = kInitialSampleRate;
        SynthEngine::command (engine, rate);
        engineReady.store (1, std::memory_order_relaxed);
    }
    notes.clear();
    model.setTempo (kInitialTempo);
    refreshRequest.store (0, std::memory_order_relaxed);
    pendingReset.store (0, std::memory_order_relaxed);
}

void CVornix::loadStartupPreset()
{
    PresetSelection& s = model.getSelection();
    s.bank = s.subBank = s.preset = 0;
    ProgramBlock& program = model.getProgram();
    *parameterWord (program, param::kBank) = 0.0f;
    *parameterWord (program, param::kSubBank) = 0.0f;
    *parameterWord (program, param::kPreset) = 0.0f;
    curProgram = 0;
    model.setLoadPending (false);
    model.setBulkReload (false);

    bool loaded = loadSelectedPreset() == 0;

    // Then the product's first sound: preset 110 of sub-bank 7 of the "All" bank.
    s.bankCount = store->getBankCount();
    s.bank = s.bankCount - 1;
    s.subBank = 7;
    s.preset = 110;
    loaded = loadSelectedPreset() == 0 || loaded;

    // With no readable preset the instance stands on the default program it holds.
    if (! loaded)
        selectProgram (0);
}

//==============================================================================
// Parameters and programs

void CVornix::setParameter (VstInt32 index, float value)
{
    model.setParameter (index, value);
}

void CVornix::setParameterAutomated (VstInt32 index, float value)
{
    model.setParameterAutomated (index, value);
}

float CVornix::getParameter (VstInt32 index)
{
    return model.getParameterValue (index);
}

void CVornix::getParameterName (VstInt32 index, char* text)
{
    vornix::getParameterName (index, text, kHostTextSize);
}

void CVornix::getParameterLabel (VstInt32 index, char* text)
{
    vornix::getParameterLabel (index, text, kHostTextSize);
}

void CVornix::getParameterDisplay (VstInt32 index, char* text)
{
    vornix::getParameterDisplay (model.getProgram(), index, text, kHostTextSize);
}

void CVornix::automate (int index, float value)
{
    callHost (audioMasterAutomate, index, 0, nullptr, value);
}

void CVornix::selectProgram (VstInt32 program)
{
    curProgram = program;
    model.resendAllParameters();
}

void CVornix::getProgramName (char* text)
{
    vornix::getProgramName (model.getProgram(), text, vst2::kProgramNameSize);
}

void CVornix::setProgramName (char* text)
{
    vornix::setProgramName (model.getProgram(), text);
}

bool CVornix::getProgramNameIndexed (VstInt32, VstInt32 index, char* text)
{
    if (index < 0 || index >= numPrograms)
        return false;
    getProgramName (text);
    return true;
}

//==============================================================================
// State chunk

VstInt32 CVornix::getChunk (void** data, bool)
{
    if (data == nullptr)
        return 0;
    ProgramBlock& program = model.getProgram();
    const int mapId = controls.getCurrentMapId();
    if (mapId >= 0)
        program.controlMapId = mapId;
    *data = &program;
    return (VstInt32) sizeof (ProgramBlock);
}

VstInt32 CVornix::setChunk (void* data, VstInt32 byteSize, bool)
{
    constexpr VstInt32 kShortestChunk = 256;
    constexpr VstInt32 kRefused = 1;

    SynthEngine::reset (engine);

    // A chunk is judged before it touches the program: too short, or not of this version,
    // and the instance plays on unchanged.
    float version = 0.0f;
    if (data == nullptr || byteSize < kShortestChunk)
        return kRefused;
    std::memcpy (&version, data, sizeof (version));
    if (version != 1.0f)
        return kRefused;

    // Words that a short chunk does not reach keep the default program's values.
    ProgramBlock& program = model.getProgram();
    model.resetProgram();
    if (ControlMap* map = controls.getDefaultMap())
        program.controlMapId = map->getId();
    const std::size_t size = std::min ((std::size_t) byteSize, sizeof (ProgramBlock));
    std::memcpy (&program, data, size);
    program.identification[sizeof (program.identification) - 1] = '\0';
    program.path[sizeof (program.path) - 1] = '\0';
    program.name[sizeof (program.name) - 1] = '\0';

    splitPresetPath (program, selectedNames[0], selectedNames[1], selectedNames[2], nameSize);
    std::memcpy (previousNames, selectedNames, sizeof (previousNames));
    // A chunk carries no attributes: the next save writes none.
    attributes.clear();

    // A channel outside 0..16 means all channels.
    int channel = wordToInt (program.midiChannel, -1, 17, 0);
    if (channel < 0 || channel > 16)
        channel = 0;

    selectProgram (0);
    restoreSelectionByNames();
    // The program stands for the preset it names, as if loaded from it: a program change to
    // that preset keeps the restored sound.
    model.getSelection().markLoaded();
    model.setParameter (param::kMidiChannel, (float) channel);
    instrumentEditor->setMidiChannel (model.getMidiChannel());
    // A host keeps the sound as the user left it, edits included: restored, it is an edit as
    // long as it differs from the stored preset that it names.
    model.setEdited (differsFromStoredPreset());
    instrumentEditor->refreshPresetDisplay();

    controls.setCurrentMapById (program.controlMapId);
    return 0;
}

//==============================================================================
// Host queries

bool CVornix::getEffectName (char* text)
{
    copyText (text, vst2::kEffectNameSize, kProductName);
    return true;
}

bool CVornix::getProductString (char* text)
{
    copyText (text, vst2::kProductStringSize, kProductName);
    return true;
}

bool CVornix::getVendorString (char* text)
{
    copyText (text, vst2::kVendorStringSize, kVendorName);
    return true;
}

VstInt32 CVornix::canDo (char* text)
{
    if (text == nullptr)
        return -1;
    for (const char* ability : { "receiveVstEvents", "receiveVstMidiEvent", "midiProgramNames", "1in2out" })
        if (std::strcmp (text, ability) == 0)
            return 1;
    if (std::strcmp (text, "hasCockosViewAsConfig") == 0)
        return (VstInt32) 0xBEEF0000;
    return -1;
}

bool CVornix::getOutputProperties (VstInt32 index, VstPinProperties* properties)
{
    if (properties == nullptr || index < 0 || index >= numOutputs)
        return false;
    std::snprintf (properties->label, sizeof (properties->label), "%s % 1d", kProductName, (int) index + 1);
    properties->flags = vst2::kPinIsActive | vst2::kPinIsStereo;
    return true;
}

bool CVornix::beginEdit (VstInt32 index)
{
    return isParameterContinuous (index) ? AudioEffectX::beginEdit (index) : true;
}

bool CVornix::endEdit (VstInt32 index)
{
    return isParameterContinuous (index) ? AudioEffectX::endEdit (index) : true;
}

void CVornix::readHostString (VstInt32 opcode, char (&text)[vst2::kHostStringSize])
{
    text[0] = '\0';
    callHost (opcode, 0, 0, text);
    text[vst2::kHostStringSize - 1] = '\0';
}

bool CVornix::hostVendorIs (const char* vendor)
{
    char text[vst2::kHostStringSize];
    readHostString (audioMasterGetVendorString, text);
    return std::strcmp (text, vendor) == 0;
}

bool CVornix::isHostFXpansion() { return hostVendorIs ("FXpansion Audio"); }
bool CVornix::isHostProTools() { return hostVendorIs ("ProTools"); }
bool CVornix::isHostDigitalPerformer() { return hostVendorIs ("DigitalPerformer"); }
bool CVornix::isHostQuarvelAudioUnit() { return hostVendorIs ("QuarvelAudioUnit"); }

bool CVornix::isHostLogic()
{
    char text[vst2::kHostStringSize];
    readHostString (audioMasterGetProductString, text);
    return text[0] == '\0' || std::strncmp (text, "Logic", 5) == 0;
}

bool CVornix::setWindowPosition (VstInt32 x, VstInt32 y)
{
    windowX = x;
    windowY = y;
    return true;
}

void CVornix::getWindowPosition (VstInt32& x, VstInt32& y) const noexcept
{
    x = windowX;
    y = windowY;
}

VstIntPtr CVornix::vendorSpecific (VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    constexpr VstInt32 kWheelIndex = vst2::fourCC ('s', 't', 'C', 'A');
    constexpr VstIntPtr kWheelValue = vst2::fourCC ('W', 'h', 'e', 'e');

    if (index == kWheelIndex)
        return value == kWheelValue && instrumentEditor->onWheel (opt) ? 1 : 0;
    if (index != vendorRequestIndex)
        return 0;

    switch (const int request = testRequestCode (opt))
    {
        case 0: return 12;
        case -1: return identification;
        case 25:
        {
            if (ptr == nullptr)
                return 0;
            const int parameter = (int) std::clamp<VstIntPtr> (value, -1, param::kCount);
            copyText (static_cast<char*> (ptr), kTestTextSize, vornix::getParameterDisplayName (parameter));
            return 1;
        }
        default: return dispatchTestRequest (*this, value, ptr, request);
    }
}

//==============================================================================
// MIDI and audio

void CVornix::resume()
{
    wantEvents (1);
}

void CVornix::setSampleRate (float rate)
{
    sampleRateChanging.store (1, std::memory_order_seq_cst);
    if (! (rate >= 1.0f) || ! std::isfinite (rate))
        rate = 1.0f;
    AudioEffect::setSampleRate (rate);
    cmd::SampleRate message;
    message.rate = rate;
    commands->command (message);
    sampleRateChanging.store (0, std::memory_order_seq_cst);
}

void CVornix::playNote (int note, int velocity)
{
    // Notes come from the audio thread and from the editor's keyboard at once, so each
    // carries its own message; the engine's note ring takes writers from several threads.
    cmd::Note message;
    message.key = note;
    message.velocity = velocity;
    message.event = velocity != 0 ? kNoteOnEvent : kNoteOffEvent;
    commands->command (message);

    if (velocity != 0)
        instrumentEditor->showNoteOn (note);
    else
        instrumentEditor->showNoteOff (note);
}

//==============================================================================
// What the editor asks of the instrument

bool CVornix::formatParameterValue (int index, char* text, std::size_t size)
{
    return vornix::formatParameterValue (model.getProgram(), index, text, size);
}

void CVornix::getParameterDisplayName (int index, char* text, std::size_t size)
{
    if (text != nullptr && size > 0)
        copyText (text, size, vornix::getParameterDisplayName (index));
}

void CVornix::selectControlParameter (int index)
{
    controls.setLearnTarget (index);
}

bool CVornix::isPanelParameter (int index)
{
    return index >= 0 && index < param::kPanelCount;
}

int CVornix::getSwitchState (int n)
{
    return model.getSwitchState (n);
}

bool CVornix::requestWindowSize (int width, int height)
{
    return sizeWindow (width, height);
}

void CVornix::playQueued (const QueuedNote& queued)
{
    if (queued.note != kAllSoundOff)
    {
        playNote (queued.note, queued.velocity);
        return;
    }
    commands->command (cmd::AllSoundOff {});
    instrumentEditor->showNoteOff (kAllNotesOff);
}

void CVornix::sendPressure (int note, float pressure)
{
    cmd::Pressure message;
    message.key = note;
    message.pressure = pressure;
    commands->command (message);
}

VstInt32 CVornix::processEvents (VstEvents* events)
{
    if (events == nullptr)
        return 1;

    for (int i = 0; i < events->numEvents; ++i)
    {
        const VstEvent* event = events->events[i];
        if (event == nullptr || event->type != kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const VstMidiEvent*> (event);
        const int status = midi->midiData[0];
        const int data1 = midi->midiData[1] & 0x7F;
        const int data2 = midi->midiData[2] & 0x7F;

        const int channel = model.getMidiChannel();
        if (channel >= 1 && channel <= 16 && (status & 0x0F) != channel - 1)
            continue;
        if (status == 0xF8)
            continue;

        switch (status & 0xF0)
        {
            case 0x90: notes.add (data1, data2, midi->deltaFrames); break;
            case 0x80: notes.add (data1, 0, midi->deltaFrames); break;
            case 0xB0:
                if (controls.handleController (data1, data2))
                    break;
                if (data1 >= kFirstAllNotesOffController)
                {
                    notes.add (kAllNotesOff, 0, midi->deltaFrames);
                    break;
                }
                if (data1 == kAllSoundOffController)
                {
                    notes.add (kAllSoundOff, 0, midi->deltaFrames);
                    break;
                }
                if (data1 == 1)
                    setParameter (param::kModulationWheel, midiUnit (data2));
                handleController (data1, data2);
                break;
            case 0xA0: sendPressure (data1, midiUnit (data2)); break;
            case 0xD0: sendPressure (kAllKeys, midiUnit (data1)); break;
            case 0xE0: setParameter (param::kPitchBend, (float) (data2 * 128 + data1) / 16384.0f); break;
            case 0xC0:
                model.setLoadPending (true);
                selectFromMidi (param::kPreset, model.getSelection().presetCount, data1);
                break;
            default: continue;
        }
        refreshRequest.store (1, std::memory_order_relaxed);
    }
    return 1;
}

void CVornix::handleController (int number, int value)
{
    constexpr int kBankSelect = 0, kSubBankSelect = 32, kSustain = 64;

    if (number == kBankSelect)
        selectFromMidi (param::kBank, model.getSelection().bankCount, value - 1);
    else if (number == kSubBankSelect)
        selectFromMidi (param::kSubBank, model.getSelection().subBankCount, value - 1);
    else if (number == kSustain)
    {
        cmd::Sustain message;
        message.on = value >= 64 ? 1 : 0;
        commands->command (message);
    }
    else
    {
        const float v = midiUnit (value);
        const int type = number < ControlMap::nrpnBase ? ControlMap::controller : ControlMap::nrpn;
        if (controls.learnActive.load (std::memory_order_relaxed))
            controls.learnFromMidiControl (type, number, v);
        controls.dispatchControl (type, number, v);
    }
}

void CVornix::selectFromMidi (int index, int count, int position)
{
    // Without banks, sub-banks or presets there is nothing to choose from; bank select
    // counts from 1, and its 0 chooses the first.
    if (count <= 0)
        return;
    position = std::max (position, 0);
    const float step = 1.0f / (float) count;
    const int chosen = std::min (position, count - 1);

    // A bank or sub-bank select moves the selection away from the preset playing without
    // changing the preset word, so a program change goes by the preset itself: only the one
    // both selected and playing is left as it is (and its load stays pending).
    const PresetSelection& s = model.getSelection();
    const bool unchanged = index == param::kPreset ? s.preset == chosen && s.isLoaded (chosen)
                                                   : model.getParameterValue (index) == (float) position * step;
    if (unchanged)
        return;
    setParameter (index, (float) chosen * step);
    instrumentEditor->refreshPresetDisplay();
}

void CVornix::onController (int number, int value)
{
    handleController (number + ControlMap::nrpnBase, value);
}

void CVornix::onPitchBendRange (int value)
{
    setParameter (param::kBendRange, (float) std::min (value, kHighestBendRange) / (float) kHighestBendRange);
}

void CVornix::followHostTempo()
{
    const VstTimeInfo* time = getTimeInfo (kTimeInfoRequest);
    if (time == nullptr || (time->flags & kVstTempoValid) == 0 || std::isnan (time->tempo))
        return;
    const double tempo = std::clamp (time->tempo, kLowestTempo, kHighestTempo);
    if (tempo == model.getTempo())
        return;

    model.setTempo (tempo);
    model.setNotifyEditor (false);
    for (int index : kTempoSyncedParameters)
        setParameter (index, model.getParameterValue (index));
    model.setNotifyEditor (true);
}

template <bool accumulate>
void CVornix::render (float** inputs, float** outputs, VstInt32 frames)
{
    if (pendingReset.load (std::memory_order_relaxed) != 0)
        SynthEngine::reset (engine);
    pendingReset.store (1, std::memory_order_relaxed);

    float* left = outputs != nullptr ? outputs[0] : nullptr;
    float* right = outputs != nullptr ? outputs[1] : nullptr;
    const bool writable = left != nullptr && right != nullptr && frames > 0;
    auto silence = [&] (int from) {
        if (writable && ! accumulate)
        {
            std::fill (left + from, left + frames, 0.0f);
            std::fill (right + from, right + frames, 0.0f);
        }
    };

    // While the rate changes or a preset loads the block stays silent, and the next one
    // starts from a reset engine with the notes of this one.
    if (sampleRateChanging.load (std::memory_order_seq_cst) != 0 || isProcessLocked())
    {
        silence (0);
        return;
    }
    if (engineReady.load (std::memory_order_relaxed) == 0)
    {
        silence (0);
        notes.clear();
        pendingReset.store (0, std::memory_order_relaxed);
        return;
    }

    followHostTempo();
    if (inputs != nullptr && inputs[0] != nullptr)
        SynthEngine::setExternalInput (engine, inputs[0], std::max (frames, 0));

    int more = 0;
    auto play = [this] (const QueuedNote& n) { playQueued (n); };
    auto piece = [&] (int start, int count) {
        controls.stepSmoothedValues (this);
        if (accumulate)
            SynthEngine::processAccumulate (engine, left + start, right + start, count, more);
        else
            SynthEngine::process (engine, left + start, right + start, count, more);
        return count;
    };
    const int done = notes.playBlock (writable ? frames : 0, play, piece);
    silence (done);

    pendingReset.store (0, std::memory_order_relaxed);
}

void CVornix::processReplacing (float** inputs, float** outputs, VstInt32 frames)
{
    render<false> (inputs, outputs, frames);
}

void CVornix::process (float** inputs, float** outputs, VstInt32 frames)
{
    render<true> (inputs, outputs, frames);
}

//==============================================================================
// Sound-map support

float CVornix::getParameterWeight (int n)
{
    return getSoundMapWeight (n);
}

bool CVornix::isParameterNominal (int n)
{
    return isNominalParameter (n);
}

void CVornix::getDefaultProgram (ProgramBlock& program)
{
    std::memset (&program, 0, sizeof (program));
    makeDefaultProgram (program);
    program.controlMapId = 0;
}

void CVornix::getCurrentProgram (ProgramBlock& program)
{
    program = model.getProgram();
}

void CVornix::setCurrentProgram (const ProgramBlock& program)
{
    // A morph's mix comes with the selection and names of one of its sources: it is an edit
    // of the preset that the instrument names, and keeps naming that one.
    ProgramBlock edited = program;
    ProgramBlock& current = model.getProgram();

    for (int index : { param::kBank, param::kSubBank, param::kPreset })
        *parameterWord (edited, index) = vornix::getParameterValue (current, index);

    std::memcpy (edited.path, current.path, sizeof (edited.path));
    std::memcpy (edited.name, current.name, sizeof (edited.name));
    current = edited;
    model.setBulkReload (true);
    selectProgram (curProgram);
    model.setBulkReload (false);
    model.setEdited (true);
}

/** The instrument as a walk over the presets finds it. */
struct CVornix::HeldPreset
{
    ProgramBlock program;
    PresetSelection selection;
    char selectedNames[3][nameSize];
    char previousNames[3][nameSize];
    bool inAllBank;
    char originBankName[nameSize];
    PresetAttributes attributes;
    bool edited;
};

void CVornix::holdCurrentPreset()
{
    const std::lock_guard<std::mutex> lock (holdLock);

    if (holdDepth++ > 0)
        return;

    held = std::make_unique<HeldPreset>();
    held->program = model.getProgram();
    held->selection = model.getSelection();
    std::memcpy (held->selectedNames, selectedNames, sizeof (selectedNames));
    std::memcpy (held->previousNames, previousNames, sizeof (previousNames));
    held->inAllBank = identityInAllBank;
    std::memcpy (held->originBankName, originBankName, sizeof (originBankName));
    held->attributes = attributes;
    held->edited = model.isEdited();
}

void CVornix::releaseCurrentPreset()
{
    const std::lock_guard<std::mutex> lock (holdLock);

    if (holdDepth == 0 || --holdDepth > 0)
        return;

    model.getSelection() = held->selection;
    std::memcpy (selectedNames, held->selectedNames, sizeof (selectedNames));
    std::memcpy (previousNames, held->previousNames, sizeof (previousNames));
    identityInAllBank = held->inAllBank;
    std::memcpy (originBankName, held->originBankName, sizeof (originBankName));
    attributes = held->attributes;
    model.getProgram() = held->program;

    // The engine, the editor and the host follow the program again: what the user hears at
    // the end is what was heard before.
    model.setBulkReload (true);
    selectProgram (curProgram);
    model.setBulkReload (false);

    // Another process may have changed the store meanwhile: the preset is found again by its
    // names, and a preset gone leaves its sound an edit.
    findSelectionAgain();
    model.setEdited (held->edited || model.getSelection().preset < 0);
    held.reset();

    // A walk that a closing instance stops ends after the editor has gone.
    if (instrumentEditor != nullptr)
        instrumentEditor->refreshPresetDisplay();
}

void CVornix::refreshEditor()
{
    instrumentEditor->refreshPresetDisplay();
}

void CVornix::closeMapWindow()
{
    instrumentEditor->closeSoundMapWindow();
}

float CVornix::getParameterValue (int index, const ProgramBlock& program)
{
    return vornix::getParameterValue (program, index);
}

void CVornix::setParameterValue (int index, ProgramBlock& program, float value)
{
    model.setParameterValue (index, value, program);
}

void CVornix::setCurrentParameterValue (int index, float value)
{
    setParameterAutomated (index, value);
}

juce::String CVornix::getPresetNameById (int id)
{
    int bank = 0, subBank = 0, preset = 0;
    decodePresetId (bank, subBank, preset, id);
    char name[nameSize];
    store->getPresetName (bank, subBank, preset, name, sizeof (name));
    return juce::String::fromUTF8 (name);
}

juce::String CVornix::getBankNameById (int id)
{
    int bank = 0, subBank = 0, preset = 0;
    decodePresetId (bank, subBank, preset, id);
    char name[nameSize];
    store->getBankName (bank, name, sizeof (name));
    return juce::String::fromUTF8 (name);
}

int CVornix::getSoundCategoryById (int id)
{
    int bank = 0, subBank = 0, preset = 0;
    decodePresetId (bank, subBank, preset, id);
    char name[nameSize];
    store->getSubBankName (bank, subBank, name, sizeof (name));
    return getSoundCategory (name);
}

juce::String CVornix::getPresetCachePath()
{
    return paths->getRootFolder() + paths->getSeparator() + "presetCache.dat";
}

juce::String CVornix::getMapBackgroundPath (bool absolute)
{
    if (! absolute)
        return paths->getRootFolder() + paths->getSeparator() + "mapBackground.png";
    // A path on disk, for the image reader: joined with the system's separator.
    return createFileIO (*paths)->getDataRoot()
        .getChildFile (paths->getRootFolder())
        .getChildFile ("mapBackground.png")
        .getFullPathName();
}

//==============================================================================
AudioEffect* createEffectInstance (audioMasterCallback audioMaster, ProductParts& parts)
{
    if (audioMaster == nullptr || audioMaster (nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    try
    {
        auto* instance = new CVornix (audioMaster, parts);
        if (instance->constructionFailed())
        {
            delete instance;
            return nullptr;
        }
        return instance;
    }
    catch (...)
    {
        return nullptr;
    }
}

} // namespace vornix
