#pragma once

#include "BankFileCommands.h"
#include "CommandResult.h"
#include "InstrumentInterface.h"

#include <cstddef>
#include <memory>

class VSTGUIEditorInterface;

namespace vornix {

class AMidiLearnWindow;
class ControlManager;
class CVornix;
class ISoundMapSupport;
class Preferences;
class PresetTreeListener;
class VornakGuiInterface;

/**
    The instrument interface of the Vornak: MIDI learn through the plug-in's control
    manager, the learn range as the editor-only values 279 and 280, the knob mode with the
    hosts under which knobs always move linearly, and the instrument's curves and tracking
    for the panels.

    It owns the MIDI Control Setup window it opened (at most one).
*/
class VornakInterface : public InstrumentInterface
{
public:
    /** Talks to the instrument for gui, which it tells of reloaded presets; the knob mode
        outside the linear hosts is the one the host set on editor. Both outlive it. */
    VornakInterface (CVornix& instrument, VornakGuiInterface& gui, const VSTGUIEditorInterface& editor);
    ~VornakInterface() override;

    /** 279 and 280 set the learn range; every other index goes to the plug-in. */
    void setParameter (int index, float value) override;
    /** 279 and 280 read the learn target's range; every other index the plug-in's value. */
    float getParameter (int index) override;

    void learnAssignment (int type, int control, int parameter) override;
    void removeAssignment (int parameter) override;
    int getAssignedChannel (int parameter) override;
    int getAssignedControl (int parameter) override;
    void setLearnMin (float value) override;
    void setLearnMax (float value) override;
    /** The current map's bound of an assignment, or the control manager's pending bound
        when there is no map or no assignment named. */
    float getLearnMin (int type, int control, int parameter) override;
    float getLearnMax (int type, int control, int parameter) override;
    bool isLearnActive() override;
    void startLearn (int parameter) override;
    void stopLearn() override;
    /** Closes the window it holds, then opens the MIDI Control Setup window beside the
        widget for parameter, its range on 279 and 280, and holds it. */
    void showLearnWindowNextTo (AComponent* widget, int parameter) override;
    /** Closes the window it holds (learning goes on without a target) and deletes it. */
    void closeLearnWindow() override;

    /** Linear under the hosts that need it; otherwise the knob mode the host set. */
    vst2::KnobMode getKnobMode() override;

    ControlManager& getControlManager();
    /** What the preset browser sees of the instrument. */
    ISoundMapSupport* getSoundMapSupport();
    /** The process's preferences (the skin among them). */
    Preferences& getPreferences();

    /** The MIDI Control Setup window it holds (shown, or hidden by its close box), or null. */
    AMidiLearnWindow* getLearnWindow() const noexcept { return learnWindow.get(); }

    //==============================================================================
    // The instrument's state for the panels

    /** Returns and clears the plug-in's request (set by every MIDI event) to refresh. */
    int takeRefreshRequest();

    // The tracking curves of the current program and the tracking processors' positions.
    int getCurvePointCount() override;
    const float* getCurveTable (int n) override;
    void setCurveTable (int n, const float* points) override;
    bool isTrackingActive (int n) override;
    float getTrackingValue (int n) override;

    //==============================================================================
    // The preset library, for the toolbar. Every command that changes what is selected or
    // stored tells the GUI interface afterwards (notifyPresetReloaded), so the toolbar
    // shows the names and the edit mark again. A command that changes what is stored is the
    // user's (PresetManager::UserCommand): while another program holds the store, it waits
    // a moment at most and answers busy, and its answer carries why the system refused a
    // write and where. Run on the user-interface thread.

    void addPresetTreeListener (PresetTreeListener* listener);
    void removePresetTreeListener (PresetTreeListener* listener);

    int getBankCount();
    int getSubBankCount (int bank);
    int getPresetCount (int bank, int subBank);
    int getCachedPresetCount();
    int getCurrentBank();
    int getCurrentSubBank();
    int getCurrentPreset();

    /** Names, cut to fit size bytes (always terminated when size > 0); a negative bank or
        sub-bank means the selected one, "Error" names what does not exist. */
    void getBankName (char* text, std::size_t size, int bank);
    void getSubBankName (char* text, std::size_t size, int subBank, int bank);
    void getPresetName (char* text, std::size_t size, int preset, int bank, int subBank);
    /** The selected names, each cut to fit size bytes. */
    void getCurrentNames (char* bank, char* subBank, char* preset, std::size_t size);
    /** New names for the selection, given to its entries by the next save. */
    void setCurrentNames (const char* bank, const char* subBank, const char* preset);

    bool isUserBank (int bank);
    bool bankNameExists (const char* name);
    bool subBankNameExists (const char* name, int bank);
    bool presetNameExists (const char* name, int bank, int subBank);

    /** Selects and loads a preset. */
    void selectPresetAt (int bank, int subBank, int preset);
    /** The neighbours in the selected sub-bank; nothing at either end. */
    void previousPreset();
    void nextPreset();

    /** True while the sound differs from the preset the toolbar names. */
    bool isPresetEdited();
    /** True when Save acts: the preset the toolbar names is stored in a user bank (its
        own, for a preset of the "All" bank), or is gone, when Save asks to make it anew. */
    bool canSave();
    /** Where the preset the toolbar names is stored (its own place, for a preset of the
        "All" bank), as this process last read the store; false when it is gone. */
    bool findStoredPreset (int& bank, int& subBank, int& preset);

    /** Saves the current program into the selected preset; notifies only when it was saved.
        What CVornix::savePreset answers. */
    CommandResult savePresetNotify();
    /** Saves as savePresetNotify does, then notifies whatever the outcome. */
    CommandResult saveAndNotify();
    /** Saves the current program where the selection's preset stood, made anew by its
        names as far as it is gone; notifies whatever the outcome. */
    CommandResult saveAnewAndNotify();

    /** Save the current program as a new bank, sub-bank of bank, or preset of (bank,
        sub-bank): what CVornix::saveAsNewPreset answers. */
    CommandResult newBank();
    CommandResult newSubBank (int bank);
    CommandResult newPreset (int bank, int subBank);

    /** Delete from user banks only, never the last user bank, the last sub-bank of a bank or
        the last preset of a sub-bank: what CVornix::deletePreset answers. */
    CommandResult deleteUserBank (int bank);
    CommandResult deleteUserSubBank (int bank, int subBank);
    CommandResult deleteUserPreset (int bank, int subBank, int preset);

    /**
        Saves the current program at (bank, sub-bank, preset): an index at or past its count
        makes a new bank, sub-bank or preset there. A target that is an existing preset is
        overwritten only when it is the selected one; another existing preset is left alone
        and the program goes into a new preset of its sub-bank, so nothing stored is lost.
        What the save answers.
    */
    CommandResult saveAs (int bank, int subBank, int preset);

    /** Ask for a bank file and write the selected bank, sub-bank or preset (kind) into it;
        a bank or sub-bank of the "All" bank is not exported, and a box says why. answer gets
        what became of a file chosen. */
    void exportSelection (bankFile::Kind kind, BankFileCommands::Answer answer);
    /** Ask for a bank file and import it as a new user bank; answer gets what became of a
        file chosen. */
    void importBank (BankFileCommands::Answer answer);

private:
    /** When a store command tells the GUI interface: whatever its outcome, or only after
        it succeeded. */
    enum class Notify
    {
        always,
        afterSuccess
    };

    /** Runs command, which answers a StoreStatus, as a command of the user's, and notifies
        as notify says: its answer, with the reason of a write that the system refused. */
    template <typename Command>
    CommandResult runUserCommand (Notify notify, Command&& command);
    void notifyReloaded();

    CVornix& synth;
    VornakGuiInterface& vornakGui;
    const VSTGUIEditorInterface& editor;
    std::unique_ptr<AMidiLearnWindow> learnWindow;
    BankFileCommands bankFiles;
};

} // namespace vornix
