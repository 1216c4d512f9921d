#pragma once

#include "AudioEffectX.h"
#include "AutoloaderSupport.h"
#include "BankFile.h"
#include "CommandResult.h"
#include "ControlManager.h"
#include "MidiNoteQueue.h"
#include "ParameterFields.h"
#include "ParameterModel.h"
#include "PluginMessageLoop.h"
#include "PresetAttributes.h"
#include "PresetTreeListener.h"
#include "ProductParts.h"
#include "SoundMapSupport.h"
#include "StoreStatus.h"
#include "VstInstInterface.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vornix {

class PresetBankList;

/**
    The instrument as a VST 2.4 plug-in: one object per instance that a host opens. It joins
    the VST effect with the parameter model that owns the program block, the synthesis
    engine, the instance's control manager, the note queue of the current host block and the
    parts that the rest of the product supplies (preset store, preferences, editor).

    Threads: processEvents, processReplacing and process run on the host's audio thread and
    neither allocate nor wait for a lock; a MIDI program change reads its preset's file there,
    through a buffer of the reader's own. Everything else comes from the host's user-interface
    thread, or from the preset map's worker thread for the sound-map calls.
*/
class CVornix : public AudioEffectX,
                public PresetTreeListener,
                public IAutoloaderSupport,
                public SoundMapSupportImpl,
                public MidiNRPNListener,
                public ControlMapHandler,
                public VstInstInterface,
                private AutomationHost,
                private PresetSelector
{
public:
    static constexpr int numPrograms = 1;
    static constexpr int numParameters = 118;
    static constexpr int numInputs = 2;
    static constexpr int numOutputs = 2;
    /** The unique id 'VYK2'. */
    static constexpr VstInt32 uniqueId = vst2::fourCC ('V', 'Y', 'K', '2');
    /** The index of the vendor-specific requests, 'QvrX'. */
    static constexpr VstInt32 vendorRequestIndex = vst2::fourCC ('Q', 'v', 'r', 'X');
    /** The answer to the vendor-specific identification request (sub-code -1). */
    static constexpr VstInt32 identification = vst2::fourCC ('V', 'r', 'n', 'x');
    static constexpr VstInt32 vendorVersion = 2000;

    /** Builds an instance on the given parts; a null host callback builds one that
        declares no pins and reports nothing. Check constructionFailed() afterwards. */
    CVornix (audioMasterCallback audioMaster, ProductParts& parts);
    ~CVornix() override;

    /** True when the editor could not be made: the instance is unusable and is deleted. */
    bool constructionFailed() const noexcept { return failed; }

    //==============================================================================
    // Parameters and programs

    /** A plain change: the program block, the engine and the editor, no host automation. */
    void setParameter (VstInt32 index, float value) override;
    /** setParameter, and for indexes below 118 the host's automation report. */
    void setParameterAutomated (VstInt32 index, float value) override;
    float getParameter (VstInt32 index) override;
    void getParameterName (VstInt32 index, char* text) override;
    void getParameterLabel (VstInt32 index, char* text) override;
    void getParameterDisplay (VstInt32 index, char* text) override;

    /** Makes program current and sets every parameter 0..264 again to its block value
        through setParameterAutomated, so the engine, the editor and the host follow. */
    virtual void selectProgram (VstInt32 program);
    void getProgramName (char* text) override;
    void setProgramName (char* text) override;
    bool getProgramNameIndexed (VstInt32 category, VstInt32 index, char* text) override;

    VstInt32 getChunk (void** data, bool isPreset) override;
    VstInt32 setChunk (void* data, VstInt32 byteSize, bool isPreset) override;

    ParameterModel& getParameterModel() noexcept { return model; }
    SynthEngine& getEngine() noexcept { return engine; }
    /** Where the instance's own engine commands go (notes, pressure, sustain, sample rate);
        null restores the engine's own entry. */
    void setCommandEntry (CommandEntry* entry) noexcept { commands = entry != nullptr ? entry : &engineEntry; }
    ControlManager& getControlManager() noexcept { return controls; }

    //==============================================================================
    // Host queries

    bool getEffectName (char* text) override;
    bool getProductString (char* text) override;
    bool getVendorString (char* text) override;
    VstInt32 getVendorVersion() override { return vendorVersion; }
    float getVu() override { return 0.5f; }
    VstInt32 canDo (char* text) override;
    bool getOutputProperties (VstInt32 index, VstPinProperties* properties) override;
    bool beginEdit (VstInt32 index) override;
    bool endEdit (VstInt32 index) override;
    VstIntPtr vendorSpecific (VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    /** Host recognition from the host's vendor and product strings, asked afresh each time. */
    virtual bool isHostFXpansion();
    virtual bool isHostProTools();
    virtual bool isHostDigitalPerformer();
    virtual bool isHostLogic();
    virtual bool isHostQuarvelAudioUnit();

    /** Where the editor window opens. */
    virtual bool setWindowPosition (VstInt32 x, VstInt32 y);
    void getWindowPosition (VstInt32& x, VstInt32& y) const noexcept;

    //==============================================================================
    // What the editor uses of the instance on the user-interface thread

    /** The process's preferences, which remember the editor's page, height and skin. */
    Preferences& getPreferences() { return parts.getPreferences(); }
    /** The user's preset store shared by every instance; null when the store has none. */
    PresetManager* getPresetManager() const noexcept { return store != nullptr ? store->getPresetManager() : nullptr; }
    /** The engine's idle work; the editor calls it once per tick. */
    void idleEngine() noexcept { model.idleEngine(); }

    //==============================================================================
    // MIDI and audio

    void resume() override;
    void setSampleRate (float rate) override;
    VstInt32 processEvents (VstEvents* events) override;
    void processReplacing (float** inputs, float** outputs, VstInt32 frames) override;
    void process (float** inputs, float** outputs, VstInt32 frames) override;

    /** Plays a note now (velocity 0 releases it) and shows it on the editor's keyboard.
        Safe on any thread: the audio thread plays MIDI notes, the editor its keyboard. */
    void playNote (int note, int velocity) override;

    /** A controller after the parameter-number decoder: bank select, sustain, or the
        control maps (numbers from 128 up are non-registered parameter numbers). */
    void handleController (int number, int value);

    /** Returns and clears the request, set by every handled MIDI event, to refresh the editor. */
    int takeRefreshRequest() noexcept { return refreshRequest.exchange (0, std::memory_order_relaxed); }

    /** The tempo that synced rates follow, in beats per minute. */
    double getTempo() const noexcept { return model.getTempo(); }
    bool isEngineReady() const noexcept { return engineReady.load (std::memory_order_relaxed) != 0; }

    //==============================================================================
    // VstInstInterface: what the editor asks of the instrument

    bool formatParameterValue (int index, char* text, std::size_t size) override;
    void getParameterDisplayName (int index, char* text, std::size_t size) override;
    void selectControlParameter (int index) override;
    bool isPanelParameter (int index) override;
    int getSwitchState (int n) override;
    bool requestWindowSize (int width, int height) override;

    //==============================================================================
    // MidiNRPNListener
    void onController (int number, int value) override;
    void onPitchBendRange (int value) override;

    //==============================================================================
    // ISoundMapSupport
    float getParameterWeight (int n) override;
    bool isParameterNominal (int n) override;
    void getDefaultProgram (ProgramBlock& program) override;
    void getCurrentProgram (ProgramBlock& program) override;
    /** An edit of the preset the instrument names: the program's sound, with the selection,
        path and program name of that preset kept, marked edited. */
    void setCurrentProgram (const ProgramBlock& program) override;
    /** The first hold takes the program, the preset the instrument names and its edit mark;
        the last release puts them back (see ISoundMapSupport). */
    void holdCurrentPreset() override;
    void releaseCurrentPreset() override;
    void refreshEditor() override;
    void closeMapWindow() override;
    float getParameterValue (int index, const ProgramBlock& program) override;
    void setParameterValue (int index, ProgramBlock& program, float value) override;
    void setCurrentParameterValue (int index, float value) override;
    int getNextPresetId (int id) override;
    void selectPresetById (int id) override;
    juce::String getPresetNameById (int id) override;
    juce::String getBankNameById (int id) override;
    int getSoundCategoryById (int id) override;
    /** The process's product paths (also what the automatic bank loading uses). */
    ProductPaths* getProductPaths() override { return paths; }
    juce::String getPresetCachePath() override;
    juce::String getMapBackgroundPath (bool absolute) override;

    //==============================================================================
    // The preset selection. The instance keeps its own selection in the store that all
    // instances share: a bank (counting the "All" bank, the last), a sub-bank and a preset,
    // their names, and the counts they were chosen from. Selecting wraps an index into its
    // count (past the end gives the first, below 0 the last), writes the three selection
    // words (256 to 258) and loads the preset. Loads run on the calling thread: the user-
    // interface thread, the preset map's worker, or the audio thread for a MIDI program
    // change; the store's edits (saving, deleting, importing) only on the user-interface one.

    /** Names are copied whole into buffers of this size. */
    static constexpr int nameSize = 1024;

    int getCurrentBank() noexcept       { return model.getSelection().bank; }
    int getCurrentSubBank() noexcept    { return model.getSelection().subBank; }
    int getCurrentPreset() noexcept     { return model.getSelection().preset; }
    int getCachedBankCount() noexcept     { return model.getSelection().bankCount; }
    int getCachedSubBankCount() noexcept  { return model.getSelection().subBankCount; }
    int getCachedPresetCount() noexcept   { return model.getSelection().presetCount; }

    /** The banks, counting the "All" bank. */
    int getBankCount();
    int getSubBankCount (int bank) override;
    int getPresetCount (int bank, int subBank) override;

    /** Copy a name into text (nameSize bytes); a negative bank or sub-bank means the
        selected one. "Error" for what does not exist. */
    void getBankName (char* text, int bank);
    void getSubBankName (char* text, int subBank, int bank);
    void getPresetName (char* text, int preset, int bank, int subBank);
    /** The selected names, each into a buffer of nameSize bytes. */
    void getCurrentNames (char* bank, char* subBank, char* preset);
    /** New names for the selection, given to the selected entries by the next savePreset. */
    void setCurrentNames (const char* bank, const char* subBank, const char* preset);

    bool isUserBank (int bank);
    bool bankNameExists (const char* name);
    bool subBankNameExists (const char* name, int bank);
    bool presetNameExists (const char* name, int bank, int subBank);

    /** Select and load; each returns the load's result (see loadSelectedPreset). */
    int selectBank (int bank);
    int selectSubBank (int subBank);
    int selectPreset (int preset);
    /** Selects all three at once and loads while the audio is held silent (the process
        counter), then gives a preset without a wheel or LFO patch the wheel as vibrato. */
    int selectBankSubBankPreset (int bank, int subBank, int preset);

    /** After a store change: the selection is found again by the names of the preset last
        loaded, saved or restored (an entry that keeps its name keeps its place; else the
        first of that name), then the editor is told. Nothing is loaded. When that preset is
        gone from the store, the selection names nothing from the first level gone (its
        indexes are -1) and the sound, stored nowhere now, is marked edited. */
    void onPresetTreeChanged();
    void bankListChanged() override      { onPresetTreeChanged(); }
    void subBankListChanged() override   { onPresetTreeChanged(); }
    void presetListChanged() override    { onPresetTreeChanged(); }
    /** The editor's toolbar follows the store's changes too. */
    void addPresetTreeListener (PresetTreeListener* listener);
    void removePresetTreeListener (PresetTreeListener* listener);

    /**
        Loads the selected preset (indexes out of range are wrapped first) and sends all of
        it to the engine, the editor and the host. The file is read beside the live program:
        0 after a load; 1 when the preset has no file that reads to its end, which changes
        nothing but the selection. Allocates nothing.
    */
    int loadSelectedPreset() override;

    /**
        Writes the current program into the preset last loaded, saved or restored (the
        preset that the toolbar names; for a preset chosen in the "All" bank, the stored
        preset it stands for), found by its names, the selected entries taking the names of
        setCurrentNames. The whole save is one command on the store (see
        PresetManager::StoreCommand): it acts on the store as it now is, whatever another
        process changed. When that preset is gone, nothing is written (gone) unless
        remakeWhatIsGone, when the bank, sub-bank and preset are made anew by those names as
        far as they are gone (gone when a preset of the "All" bank does not tell which bank
        stored it). The file is replaced only once the new one is written whole; the sound is
        then no longer edited. ok, filesFailed when it could not be written or an entry not
        renamed (the sound then stored under the names its entries kept), nameTaken when a
        name given by setCurrentNames is another entry's on its level, also one on disk that
        the lists did not show yet (nothing renamed or written), busy or full; a save that
        renamed nothing leaves the selection its names.
    */
    StoreStatus savePreset (bool remakeWhatIsGone = false);
    /** Saves the current program as a new preset of the sub-bank, a new sub-bank of the
        bank, or a new bank; the new entries get names of the "Default" kind. Bank and
        sub-bank name what the caller saw (its menus): they are found again by their names
        in the store as it now is. As savePreset answers, or gone for a bank or sub-bank that
        is not there (nothing is saved). */
    StoreStatus saveAsNewPreset (int bank, int subBank);
    StoreStatus saveAsNewSubBank (int bank);
    StoreStatus saveAsNewBank();

    /** Where savePreset writes now: the stored preset (of a real bank) that the selection
        names; false when it is gone. As this process last read the store. */
    bool findSaveTarget (int& bank, int& subBank, int& preset);
    /** True while the sound differs from the preset the selection names (see
        ParameterModel::isEdited). */
    bool isPresetEdited() const noexcept { return model.isEdited(); }

    /** What a delete keeps. */
    enum class DeleteGuard
    {
        none,
        /** Never the last user bank, the last sub-bank of a bank or the last preset of a
            sub-bank, nor an entry of a factory bank: what the toolbar offers. */
        keepLast
    };

    /** Delete an entry of a user bank, chosen at these indexes of the store as this process
        last read it (the menus the user chose from) and found again by its names in the
        store as it now is: when it is gone (gone), or the guard keeps it (entryKept),
        nothing is deleted. The selection stays where it was, found again by its names, or
        moves to the first preset when its own entry went. ok, those, filesFailed when its
        files could not be deleted, or busy. */
    StoreStatus deletePreset (int bank, int subBank, int preset, DeleteGuard guard = DeleteGuard::none);
    StoreStatus deleteSubBank (int bank, int subBank, DeleteGuard guard = DeleteGuard::none);
    StoreStatus deleteBank (int bank, DeleteGuard guard = DeleteGuard::none);

    /**
        Writes the selected bank, sub-bank or preset (kind; the one the selection names, as
        the store now is) as a bank file into file, open for writing, once the store can be
        had (within a moment, for a command of the user's: PresetManager::UserCommand). A
        failure leaves the file to be discarded unclosed (the caller closes it only after a
        success): the store answered busy or gone, or filesFailed when its files could not
        be read; or the file was notWritten (the system's reason goes to the caller's
        PresetManager::UserCommand), or notCarried. A bank or sub-bank of
        the "All" bank cannot be exported: canExport says so before a file is asked for.
    */
    CommandResult exportSelection (CCPFileIO& file, bankFile::Kind kind);
    /** False for a bank or sub-bank export while the selection is in the "All" bank, which
        gathers the presets of every bank and has no folder of its own. */
    bool canExport (bankFile::Kind kind);
    /**
        Imports a bank file, open for reading, as a new user bank named like the file's bank
        (followed by 0, 1, ... when that name is taken, within 127 bytes), once the store
        can be had (as exportSelection). A failure leaves nothing in the store: the file is
        refused (logged with why; telling the user is the caller's), or the store answered
        busy, full, or filesFailed, whose reason the file layer reported (to the caller's
        PresetManager::UserCommand, when the user asked for the import); the store's folder
        is the folder concerned.
    */
    CommandResult importBankFile (CCPFileIO& file);

    // IAutoloaderSupport
    bool bankExists (const std::string& name) override;
    /** importBankFile, with the "Import failed" box for a file refused. */
    ImportResult importBank (CCPFileIO& file) override;
    juce::File getAutoloadFolder() override;
    /** Logs why, and has the product show its "Import failed" box. */
    void reportRefusedBankFile (const juce::String& why) override;

    //==============================================================================
    // Named fields of the current program (see ParameterFields.h)

    ParameterField getFieldByIndex (int index) noexcept;
    /** Writes the block only: no engine command, no editor notification. */
    void setFieldByName (const char* key, float value) noexcept;
    static int parameterIndexFromName (const char* key, int& index) noexcept;

private:
    /** What a save makes anew: nothing (the selection's preset), a preset, a sub-bank or a
        bank. */
    enum class SaveKind
    {
        onto,
        newPreset,
        newSubBank,
        newBank
    };

    /** The levels of the store, as name arrays count them. */
    static constexpr int bankLevel = 0;
    static constexpr int subBankLevel = 1;
    static constexpr int presetLevel = 2;

    /** Where an entry stands in the store's lists, as the selection counts: the "All"
        bank's index for a preset chosen there; -1 from the first level that is gone. */
    struct Place
    {
        int bank = -1;
        int subBank = -1;
        int preset = -1;

        /** The index on a level (bankLevel, subBankLevel, presetLevel). */
        int at (int level) const noexcept { return level == bankLevel ? bank : level == subBankLevel ? subBank : preset; }
    };

    /** A save in progress (see save): the names of the preset it writes, and where that
        stands. */
    struct SaveTarget
    {
        SaveKind kind = SaveKind::onto;
        std::array<std::string, 3> names;
        Place place;
        /** True when it is the stored preset that the selection names, not one made anew. */
        bool named = false;
        /** True when the save made the preset anew, its parameter file written with it. */
        bool made = false;
        /** The first level that takes the selection's names: the bank of a preset chosen
            in the "All" bank keeps its own. */
        int firstRenamed = bankLevel;
    };

    /** What holdCurrentPreset takes. */
    struct HeldPreset;

    // AutomationHost
    void automate (int index, float value) override;

    void loadStartupPreset();
    /** Refreshes the three cached counts for the selection. */
    void refreshCounts();
    /** Writes the three selection words of program (the current one unless given) from the
        selection and the cached counts. */
    void writeSelectionWords();
    void writeSelectionWords (ProgramBlock& program) const;
    /** The preset at the selection becomes the one the selection names: the selected and
        previous names become its entries' names. Allocates nothing. */
    void takeIdentityFromStore();
    /** Where the entry of these names (bank, sub-bank, preset; an empty name ends the
        search at its level) stands among banks: an entry keeps its place when the entry at
        preferred still has its name, else the first of that name is taken, acceptPreset
        deciding among presets. A bank index given (0 and up) is taken as it is. */
    template <typename AcceptPreset>
    static Place findPlace (const PresetBankList& banks, const char* const (&names)[3], Place preferred, int bank,
                            AcceptPreset acceptPreset);
    /** Where the preset that the selection names stands in banks now (see
        onPresetTreeChanged). */
    Place findIdentity (const PresetBankList& banks) const;
    /** Where an entry of a real bank that the user chose by these names, when it stood at
        chosenAt, stands now. */
    Place findChosen (const std::array<std::string, 3>& chosen, Place chosenAt);
    /** The selection becomes the place of the preset it names (see onPresetTreeChanged). */
    void findSelectionAgain();
    /** After a chunk restore: the selection named by the chunk's path, or, when the store
        has no such preset, the names of the one its selection words point at. */
    void restoreSelectionByNames();
    /** True when the current program would write another parameter file than the preset
        that the selection names holds: the sound of a restored state is then an edit. */
    bool differsFromStoredPreset();
    /** After a preset selection: the wheel patched as vibrato where the preset plays
        neither it nor an LFO, which is part of the preset's sound, not an edit. */
    void patchWheelAfterLoad();
    /** The save of savePreset and the save-as-new operations, as one store command. */
    StoreStatus save (SaveKind kind, const std::string& bankName, const std::string& subBankName, bool remakeWhatIsGone);
    /** The steps of save. Where the program goes: the stored preset that the selection
        names, or the names of the entries to make; gone when that is not to be had. */
    StoreStatus findWhereToSave (SaveTarget& target, bool remakeWhatIsGone);
    /** For a target that the selection does not name: its entries made as far as they are
        missing, or a refusal. */
    StoreStatus makeWhatIsMissing (PresetManager& manager, SaveTarget& target);
    /** For a target that the selection does not name: its entries made as far as they are
        missing, and the program written into the preset found or made. */
    StoreStatus saveMadeOrFound (PresetManager& manager, SaveTarget& target);
    /** For the preset that the selection names: its entries renamed as setCurrentNames
        named them and the program written into it, whole or not at all. nameTaken where
        another entry has a name, in the lists or, as the store found it, on disk only; a
        failure of the store or the disk at any step leaves the names, the folders and the
        parameter file as they were; partlyDone where that could not be undone. */
    StoreStatus saveAsSelected (PresetManager& manager, SaveTarget& target);
    /** Renames the target's entry on level to name (the store sorts the level, then runs
        then and carries nameFile, a PresetManager::NameFileBytes: see
        PresetManager::renamePreset), and finds the target again where it then stands. */
    StoreStatus renameStored (PresetManager& manager, SaveTarget& target, int level, const std::string& name,
                              const std::function<int()>& then, std::optional<std::string>& nameFile);
    /** The selection names the preset saved: the one it named, under the names it now has,
        or the new one. */
    void selectSavedPreset (const SaveTarget& target);
    /** A save that failed leaves the selection the names it had: answers status. */
    StoreStatus refuseSave (StoreStatus status);
    /** Where the stored entries of these names (bank, sub-bank, preset) stand among the
        real banks; -1 from the first level that none has. */
    Place findStored (const std::array<std::string, 3>& names) const;
    /** The delete of an entry of level chosen at chosenAt (-1 below the level): see
        deletePreset. */
    StoreStatus deleteEntry (int level, Place chosenAt, DeleteGuard guard);
    /** The three names of an entry of a real bank, as the lists show them now; empty below
        the level asked for (subBank or preset negative). */
    std::array<std::string, 3> namesOf (int bank, int subBank = -1, int preset = -1);
    /** The program's parameter file for the preset at at, its header naming names, written
        whole to the disk beside the old file (CCPFileIO::stage), which close then replaces;
        null, with nothing changed, where it could not be opened or the disk refused it. */
    std::unique_ptr<CCPFileIO> stageParameterFile (const PresetManager& manager, const Place& at, const std::array<std::string, 3>& names);
    void allocateEngine();
    void followHostTempo();
    void selectFromMidi (int index, int count, int position);
    void sendPressure (int note, float pressure);
    /** Plays one note of the block's queue at its offset: a note, or all sound off. */
    void playQueued (const QueuedNote& queued);
    void readHostString (VstInt32 opcode, char (&text)[vst2::kHostStringSize]);
    bool hostVendorIs (const char* vendor);
    /** The audio road of one host block, writing (or, for process, adding into) the outputs. */
    template <bool accumulate>
    void render (float** inputs, float** outputs, VstInt32 frames);

    ProductParts& parts;
    SynthEngine engine;
    ParameterModel model { engine };
    EngineCommandEntry engineEntry { engine };
    CommandEntry* commands = &engineEntry;
    ControlManager controls { this };
    MidiNoteQueue notes;
    /** JUCE's message loop inside the plug-in; it outlives the editor. */
    vst2::PluginMessageLoop juceMessages;
    std::unique_ptr<EditorOperations> instrumentEditor;
    PresetStore* store = nullptr;
    ProductPaths* paths = nullptr;
    bool shared = false;
    bool failed = false;

    std::atomic<int> engineReady { 0 };
    std::atomic<int> sampleRateChanging { 0 };
    std::atomic<int> pendingReset { 0 };
    std::atomic<int> refreshRequest { 0 };

    char selectedNames[3][nameSize] {};
    /** The names of the preset last loaded, saved or restored: the preset the selection
        names, which Save writes to. */
    char previousNames[3][nameSize] {};
    /** Of that preset: true when it was chosen in the "All" bank, with the name of the bank
        that stores it (empty when not known, after a restore). */
    bool identityInAllBank = false;
    char originBankName[nameSize] {};
    /** What holdCurrentPreset took, for as long as holds last. */
    std::mutex holdLock;
    int holdDepth = 0;
    std::unique_ptr<HeldPreset> held;
    /** The attributes of the preset last loaded, written again when it is saved. */
    PresetAttributes attributes;
    VstInt32 windowX = 0, windowY = 0;
};

/** Creates an instance on the product's parts for a host, or null when the host reports VST
    version 0 or the instance cannot be built. */
AudioEffect* createEffectInstance (audioMasterCallback audioMaster);
/** As createEffectInstance, on the given parts. */
AudioEffect* createEffectInstance (audioMasterCallback audioMaster, ProductParts& parts);

} // namespace vornix
