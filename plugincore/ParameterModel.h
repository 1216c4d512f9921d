#pragma once

#include "CommandEntry.h"
#include "EditorOperations.h"
#include "HostInterfaces.h"
#include "ProgramBlock.h"
#include "SynthEngine.h"

#include <atomic>

namespace vornix {

/** The selected bank, sub-bank and preset, and the counts they were chosen from. */
struct PresetSelection
{
    int bankCount = 0;      ///< including the "All" bank
    int subBankCount = 0;   ///< of the selected bank
    int presetCount = 0;    ///< of the selected sub-bank
    int bank = 0;
    int subBank = 0;
    int preset = 0;

    /** Where the preset that the program was last loaded from stands, as the selection
        counts (-1 while none was): a store change or a restore that finds that preset at
        other indexes moves it along. A bank select moves the selection away from it. */
    int loadedBank = -1;
    int loadedSubBank = -1;
    int loadedPreset = -1;

    /** The selected preset becomes the one that the program was loaded from. */
    void markLoaded() noexcept
    {
        loadedBank = bank;
        loadedSubBank = subBank;
        loadedPreset = preset;
    }

    /** True when the program was loaded from preset n of the selected bank and sub-bank. */
    bool isLoaded (int n) const noexcept { return bank == loadedBank && subBank == loadedSubBank && n == loadedPreset; }
};

/** Brings a selection index into 0..count-1: past the end gives the first, below 0 the
    last; 0 when count is 0. */
constexpr int wrapSelection (int index, int count) noexcept
{
    if (count <= 0 || index >= count)
        return 0;
    return index < 0 ? count - 1 : index;
}

/** The normalised selection word of index among count (0 when count is 0). */
constexpr float selectionWord (int index, int count) noexcept
{
    return count > 0 ? (float) index / (float) count : 0.0f;
}

/**
    The instrument's parameters: the current program block and everything that turns its
    words into sound. Every change of a value, from the host, the editor, MIDI or a preset,
    goes through setParameterValue, which stores the word, re-sends the whole setting of the
    word's module to the engine (re-applying the module's cables), and tells the editor.

    The model belongs to one plug-in instance and drives that instance's engine. It may be
    called on any thread that changes a parameter, without a lock, and never allocates.
*/
class ParameterModel
{
public:
    explicit ParameterModel (SynthEngine& engine) noexcept;

    ParameterModel (const ParameterModel&) = delete;
    ParameterModel& operator= (const ParameterModel&) = delete;

    //==========================================================================
    // Wiring

    /** The editor to notify; null while none exists. */
    void setEditor (EditorOperations* newEditor) noexcept { editor = newEditor; }
    /** Where automation of indexes below 118 is reported; null reports nothing. */
    void setAutomationHost (AutomationHost* host) noexcept { automation = host; }
    /** The preset store behind the selection words; null leaves the cached counts alone. */
    void setPresetSelector (PresetSelector* selector) noexcept { presets = selector; }
    /** Where engine commands go; null restores the engine's own entry. */
    void setCommandEntry (CommandEntry* entry) noexcept;

    //==========================================================================
    // The program

    ProgramBlock& getProgram() noexcept { return program; }
    const ProgramBlock& getProgram() const noexcept { return program; }

    /** Fills the current program with the default program and clears its control-map id. */
    void resetProgram() noexcept;

    /** Sets every parameter 0..264 again to its current word, in index order, through
        setParameterAutomated, so the engine, the editor and the host all follow the block. */
    void resendAllParameters() noexcept;

    //==========================================================================
    // Values

    /** The current program's stored word of an index (see vornix::getParameterValue). */
    float getParameterValue (int index) const noexcept;

    /** Stores value into block; when block is the current program, also updates the
        engine and tells the editor. */
    void setParameterValue (int index, float value, ProgramBlock& block) noexcept;

    /** The host's and the editor's write: setParameterValue on the current program. */
    void setParameter (int index, float value) noexcept;

    /** setParameter, then for indexes below 118 the report to the host's automation. */
    void setParameterAutomated (int index, float value) noexcept;

    /** Copies 255 points into tracking curve n (0..2, any other n is the fourth) and hands
        the curve to the engine and the editor. */
    void setCurveTable (int n, const float* points) noexcept;

    /** Tracking curve n of the current program (0..2, any other n is the fourth). */
    float* getCurveTable (int n) noexcept { return curveTable (program, n); }

    static constexpr int getCurvePointCount() noexcept { return kCurvePointCount; }

    /** The editor's text of a parameter's current value, in a buffer shared with every
        caller and valid until the next call; null when the index has no value text. */
    const char* formatParameterValue (int index) noexcept;

    //==========================================================================
    // Cables

    /**
        Makes the engine input follow a cable word: an amount of 0 (or NaN) disconnects it;
        otherwise the word's source is connected, -2 leaves it unconnected and the default
        source is restored for any other negative word or one naming no output.
    */
    void applyCable (float value, float amount, int input) noexcept;

    /** The output the engine has connected to an input, -1 for none. */
    int getInputSource (int input) const noexcept;

    /** True when any cable parameter holds exactly this source word. */
    bool isOutputPatched (float source) const noexcept;

    /**
        After a preset selection: a preset that uses neither the modulation wheel nor any
        LFO output gets the wheel on the LFO's AM input as a vibrato control. Returns 3 when
        the wheel is patched, 2 when an LFO output (or the AM input) is, 1 after patching.
    */
    int ensureDefaultPatch() noexcept { return ensureDefaultPatch (program); }
    /** The same for any block: on another than the current program it only writes words. */
    int ensureDefaultPatch (ProgramBlock& block) noexcept;

    //==========================================================================
    // Lamps and displays for the editor

    /** The state of Lamp n: 1 lit, 0 off (and for numbers that name no lamp). */
    int getSwitchState (int n) noexcept;
    bool isTrackingActive (int n) const noexcept;
    float getTrackingValue (int n) const noexcept;
    void idleEngine() noexcept;

    //==========================================================================
    // State shared with the rest of the plug-in

    /** While false, changes are not passed to the editor (around tempo re-sends). */
    void setNotifyEditor (bool shouldNotify) noexcept { notifyEditor.store (shouldNotify, std::memory_order_relaxed); }
    /** Set while a whole program is re-sent after a preset load; reaches the sequencer steps. */
    void setBulkReload (bool reloading) noexcept { bulkReload.store (reloading, std::memory_order_relaxed); }
    /** Set by a MIDI program change: the next selection through 256..258 loads its preset. */
    void setLoadPending (bool pending) noexcept { loadPending.store (pending, std::memory_order_relaxed); }
    bool isLoadPending() const noexcept { return loadPending.load (std::memory_order_relaxed); }

    /** The host tempo in beats per minute that synced rates follow. */
    void setTempo (double bpm) noexcept { tempo.store (bpm, std::memory_order_relaxed); }
    double getTempo() const noexcept { return tempo.load (std::memory_order_relaxed); }

    /**
        True once the sound has been changed (param::marksEdit) since the preset it stands
        for was loaded or saved: every change that the editor is told of marks it, on
        whatever thread it comes; whoever loads, saves or restores a whole program says
        afterwards what the sound then is. The editor shows it as the preset's edit mark.
    */
    bool isEdited() const noexcept { return edited.load (std::memory_order_relaxed); }
    void setEdited (bool isNowEdited) noexcept { edited.store (isNowEdited, std::memory_order_relaxed); }

    /** The MIDI channel filter: 0 for all channels, 1..16 for one. */
    int getMidiChannel() const noexcept { return midiChannel.load (std::memory_order_relaxed); }

    PresetSelection& getSelection() noexcept { return selection; }
    const PresetSelection& getSelection() const noexcept { return selection; }

private:
    friend struct ModuleUpdate;

    void updateSelection (int index) noexcept;

    SynthEngine& engine;
    EngineCommandEntry engineEntry;
    CommandEntry* commands;
    EditorOperations* editor = nullptr;
    AutomationHost* automation = nullptr;
    PresetSelector* presets = nullptr;

    ProgramBlock program {};
    PresetSelection selection;

    std::atomic<bool> notifyEditor { true };
    std::atomic<bool> bulkReload { false };
    std::atomic<bool> loadPending { false };
    std::atomic<bool> edited { false };
    std::atomic<int> midiChannel { 0 };
    std::atomic<double> tempo { 120.0 };

    char textBuffer[256] {};
};

} // namespace vornix
