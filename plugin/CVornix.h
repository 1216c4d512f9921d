#pragma once

#include "AudioEffectX.h"
#include "ControlManager.h"
#include "MidiNoteQueue.h"
#include "ParameterModel.h"
#include "PluginMessageLoop.h"
#include "ProductParts.h"
#include "SoundMapSupport.h"

#include <atomic>

namespace vornix {

/**
    The instrument as a VST 2.4 plug-in: one object per instance that a host opens. It joins
    the VST effect with the parameter model that owns the program block, the synthesis
    engine, the instance's control manager, the note queue of the current host block and the
    parts that the rest of the product supplies (preset store, preferences, editor).

    Threads: processEvents, processReplacing and process run on the host's audio thread and
    neither allocate nor wait for a lock (a MIDI program change, which loads a preset file,
    excepted). Everything else comes from the host's user-interface thread, or from the
    preset map's worker thread for the sound-map calls.
*/
class CVornix : public AudioEffectX,
                public SoundMapSupportImpl,
                public MidiNRPNListener,
                public ControlMapHandler,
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
    // MIDI and audio

    void resume() override;
    void setSampleRate (float rate) override;
    VstInt32 processEvents (VstEvents* events) override;
    void processReplacing (float** inputs, float** outputs, VstInt32 frames) override;
    void process (float** inputs, float** outputs, VstInt32 frames) override;

    /** Plays a note now (velocity 0 releases it) and shows it on the editor's keyboard.
        Safe on any thread: the audio thread plays MIDI notes, the editor its keyboard. */
    void playNote (int note, int velocity);

    /** A controller after the parameter-number decoder: bank select, sustain, or the
        control maps (numbers from 128 up are non-registered parameter numbers). */
    void handleController (int number, int value);

    /** Returns and clears the request, set by every handled MIDI event, to refresh the editor. */
    int takeRefreshRequest() noexcept { return refreshRequest.exchange (0, std::memory_order_relaxed); }

    /** The tempo that synced rates follow, in beats per minute. */
    double getTempo() const noexcept { return model.getTempo(); }
    bool isEngineReady() const noexcept { return engineReady.load (std::memory_order_relaxed) != 0; }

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
    void setCurrentProgram (const ProgramBlock& program) override;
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
    ProductPaths* getProductPaths() override { return paths; }
    juce::String getPresetCachePath() override;
    juce::String getMapBackgroundPath (bool absolute) override;

    //==============================================================================
    // The preset selection

    /** Loads the selected preset (indexes out of range select the first) and sends all of
        it; 0 after a load, 1 when the preset cannot be read, which changes nothing. */
    int loadSelectedPreset() override;

private:
    static constexpr int nameSize = 1024;

    // AutomationHost
    void automate (int index, float value) override;
    // PresetSelector
    int getSubBankCount (int bank) override;
    int getPresetCount (int bank, int subBank) override;

    void loadStartupPreset();
    void allocateEngine();
    void followHostTempo();
    void selectFromMidi (int index, int count, int position);
    void sendPressure (int note, float pressure);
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
    char previousNames[3][nameSize] {};
    VstInt32 windowX = 0, windowY = 0;
};

/** Creates an instance on the product's parts for a host, or null when the host reports VST
    version 0 or the instance cannot be built. */
AudioEffect* createEffectInstance (audioMasterCallback audioMaster);
/** As createEffectInstance, on the given parts. */
AudioEffect* createEffectInstance (audioMasterCallback audioMaster, ProductParts& parts);

} // namespace vornix
