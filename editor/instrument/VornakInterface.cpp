/*
 * Stands between the editor and the plug-in object, passing parameters, MIDI learn, curve tables
 * and the preset library on to synth and the managers it hands out. What it adds lies around those
 * calls: two parameter indices are diverted to the learn range, names pass through a full-size
 * buffer before being cut to the caller's size, and library commands run inside a
 * PresetManager::UserCommand. Selections, imports and library commands lead to notifyReloaded,
 * which tells the GUI object to catch up. The MIDI learn window is owned here and holds a pointer
 * back to this object, so it must go first.
 */
#include "VornakInterface.h"

#include "AMidiLearnWindow.h"
#include "CVornix.h"
#include "EditorParameters.h"
#include "PresetManager.h"
#include "VSTGUIEditorInterface.h"
#include "VornakGuiInterface.h"

#include <juce_core/juce_core.h>

#include <cstring>
#include <exception>
#include <mutex>
#include <utility>

namespace vornix {

VornakInterface::VornakInterface (CVornix& instrument, VornakGuiInterface& gui, const VSTGUIEditorInterface& knobModeEditor)
    : InstrumentInterface (&instrument), synth (instrument), vornakGui (gui), editor (knobModeEditor), bankFiles (instrument)
{
    setGuiInterface (&gui);
}

VornakInterface::~VornakInterface()
{
    // The window was opened with a pointer to this object, so it is closed and deleted while the
    // object is still whole.
    closeLearnWindow();
}

//==============================================================================
void VornakInterface::setParameter (int index, float value)
{
    // showLearnWindowNextTo gives the learn window these two indices, so a change under either one
    // is a bound of the learn range and must not reach the base class as an ordinary parameter.
    if (index == editorParam::kLearnMin)
        setLearnMin (value);
    else if (index == editorParam::kLearnMax)
        setLearnMax (value);
    else
        InstrumentInterface::setParameter (index, value);
}

float VornakInterface::getParameter (int index)
{
    if (index != editorParam::kLearnMin && index != editorParam::kLearnMax)
        return InstrumentInterface::getParameter (index);

    // The two bounds have no value of their own: they belong to the assignment of the current
    // learn target. Its type and control are looked up first, then getLearnMin or getLearnMax
    // decides whether the map or the manager's own range answers.
    ControlManager& controls = getControlManager();
    const int target = controls.getLearnTarget();
    const int type = controls.getAssignedType (target);
    const int control = controls.getAssignedControl (target);
    return index == editorParam::kLearnMin ? getLearnMin (type, control, target) : getLearnMax (type, control, target);
}

//==============================================================================
// MIDI learn

ControlManager& VornakInterface::getControlManager()
{
    return synth.getControlManager();
}

ISoundMapSupport* VornakInterface::getSoundMapSupport()
{
    return &synth;
}

Preferences& VornakInterface::getPreferences()
{
    return synth.getPreferences();
}

void VornakInterface::learnAssignment (int type, int control, int parameter)
{
    getControlManager().learnAssignment (type, control, parameter);
}

void VornakInterface::removeAssignment (int parameter)
{
    getControlManager().removeAssignment (parameter);
}

int VornakInterface::getAssignedChannel (int parameter)
{
    // The channel reported here is the manager's type number, the same one getLearnMin and
    // getLearnMax take as their type, where 0 means that the map is not asked.
    return getControlManager().getAssignedType (parameter);
}

int VornakInterface::getAssignedControl (int parameter)
{
    return getControlManager().getAssignedControl (parameter);
}

namespace {

/** A bound of the learn range that could not be stored: the learn window keeps working, and
    the debugger output says what went wrong. */
template <typename Store>
void storeLearnBound (const char* bound, Store&& store)
{
    // An exception from store() ends here, so setParameter returns normally and the caller learns
    // of the failure only through the log.
    try
    {
        store();
    }
    catch (const std::exception& e)
    {
        juce::Logger::writeToLog (juce::String ("MIDI learn: the ") + bound + " of the controller range was not stored: " + e.what());
    }
    catch (...)
    {
        juce::Logger::writeToLog (juce::String ("MIDI learn: the ") + bound + " of the controller range was not stored");
    }
}

} // namespace

void VornakInterface::setLearnMin (float value)
{
    // The lambda runs before storeLearnBound returns, so capturing this cannot outlive the object.
    storeLearnBound ("lower bound", [this, value] { getControlManager().setAssignmentMin (value); });
}

void VornakInterface::setLearnMax (float value)
{
    storeLearnBound ("upper bound", [this, value] { getControlManager().setAssignmentMax (value); });
}

float VornakInterface::getLearnMin (int type, int control, int parameter)
{
    ControlManager& controls = getControlManager();
    // Held from fetching the map pointer until the value has been read through it, so no thread
    // that takes the same lock can change the map in between. The mutex is recursive, so code
    // called below may lock it again on this thread.
    std::lock_guard<std::recursive_mutex> lock (ControlManager::getLock());
    // The map is asked only for a complete assignment. Type 1, control 7, parameter 12 reads the
    // map; type 0, or a control or parameter of -1, falls through to the manager's own learn
    // range, as does a missing map.
    if (ControlMap* map = controls.getCurrentMap(); map != nullptr && type != 0 && control >= 0 && parameter >= 0)
        return map->getAssignmentMin (type, control, parameter);
    return controls.getLearnMin();
}

float VornakInterface::getLearnMax (int type, int control, int parameter)
{
    ControlManager& controls = getControlManager();
    std::lock_guard<std::recursive_mutex> lock (ControlManager::getLock());
    // Keep these tests equal to those in getLearnMin: if they differed, one bound could come from
    // the map and the other from the manager's range.
    if (ControlMap* map = controls.getCurrentMap(); map != nullptr && type != 0 && control >= 0 && parameter >= 0)
        return map->getAssignmentMax (type, control, parameter);
    return controls.getLearnMax();
}

bool VornakInterface::isLearnActive()
{
    // The relaxed load reads the flag atomically but does not order it with other data, so the
    // answer says only whether learning is on.
    return getControlManager().learnActive.load (std::memory_order_relaxed);
}

void VornakInterface::startLearn (int parameter)
{
    getControlManager().setLearnTarget (parameter);
    getControlManager().learnActive.store (true, std::memory_order_relaxed);
}

void VornakInterface::stopLearn()
{
    // Only the flag is lowered. The learn target stays set, and getParameter goes on reading the
    // range for it.
    getControlManager().learnActive.store (false, std::memory_order_relaxed);
}

void VornakInterface::showLearnWindowNextTo (AComponent* widget, int parameter)
{
    // One window at a time: the old one goes before the new one is made. With a null widget the
    // call only closes.
    closeLearnWindow();
    if (widget != nullptr)
        learnWindow.reset (AMidiLearnWindow::showNextTo (this, widget, parameter, editorParam::kLearnMin, editorParam::kLearnMax));
}

void VornakInterface::closeLearnWindow()
{
    // Nothing is open, which is normal when the destructor or showLearnWindowNextTo calls this.
    if (learnWindow == nullptr)
        return;
    // Hidden from the tree that shows it (if that tree still stands), then deleted.
    learnWindow->close();
    learnWindow = nullptr;
}

//==============================================================================
vst2::KnobMode VornakInterface::getKnobMode()
{
    // In these hosts the knobs are linear whatever the editor is set to; in others the editor's
    // own mode applies.
    if (synth.isHostFXpansion() || synth.isHostProTools() || synth.isHostDigitalPerformer() || synth.isHostLogic()
        || synth.isHostQuarvelAudioUnit())
        return vst2::KnobMode::linear;
    return editor.getKnobMode();
}

//==============================================================================
int VornakInterface::takeRefreshRequest()
{
    return synth.takeRefreshRequest();
}

const float* VornakInterface::getCurveTable (int n)
{
    return synth.getParameterModel().getCurveTable (n);
}

void VornakInterface::setCurveTable (int n, const float* points)
{
    synth.getParameterModel().setCurveTable (n, points);
}

int VornakInterface::getCurvePointCount()
{
    // The count comes from the class and takes no table number, so it is the same for each curve
    // table.
    return ParameterModel::getCurvePointCount();
}

bool VornakInterface::isTrackingActive (int n)
{
    return synth.getParameterModel().isTrackingActive (n);
}

float VornakInterface::getTrackingValue (int n)
{
    return synth.getParameterModel().getTrackingValue (n);
}

//==============================================================================
// The preset library

namespace {

/** The plug-in copies names whole into buffers of its own size; the caller's may be smaller. */
struct NameBuffer
{
    // Zeroed, so a call that writes nothing leaves an empty name.
    char text[CVornix::nameSize] {};

    void copyTo (char* destination, std::size_t size) const
    {
        // Size 0 has to leave here, since size - 1 below would wrap round to a huge number.
        if (destination == nullptr || size == 0)
            return;
        // Leaves room for the terminator and never reads past text. With size 8, "Strings One"
        // gives length 7: "Strings" is copied and the terminator goes to index 7, the last byte.
        // Size 1 gives an empty string.
        const std::size_t length = strnlen (text, std::min (size - 1, sizeof (text) - 1));
        std::memcpy (destination, text, length);
        destination[length] = '\0';
    }
};

} // namespace

void VornakInterface::notifyReloaded()
{
    vornakGui.notifyPresetReloaded();
}

void VornakInterface::addPresetTreeListener (PresetTreeListener* listener)    { synth.addPresetTreeListener (listener); }
void VornakInterface::removePresetTreeListener (PresetTreeListener* listener) { synth.removePresetTreeListener (listener); }

int VornakInterface::getBankCount()                            { return synth.getBankCount(); }
int VornakInterface::getSubBankCount (int bank)                { return synth.getSubBankCount (bank); }
int VornakInterface::getPresetCount (int bank, int subBank)    { return synth.getPresetCount (bank, subBank); }
int VornakInterface::getCachedPresetCount()                    { return synth.getCachedPresetCount(); }
int VornakInterface::getCurrentBank()                          { return synth.getCurrentBank(); }
int VornakInterface::getCurrentSubBank()                       { return synth.getCurrentSubBank(); }
int VornakInterface::getCurrentPreset()                        { return synth.getCurrentPreset(); }

void VornakInterface::getBankName (char* text, std::size_t size, int bank)
{
    NameBuffer name;
    synth.getBankName (name.text, bank);
    name.copyTo (text, size);
}

void VornakInterface::getSubBankName (char* text, std::size_t size, int subBank, int bank)
{
    NameBuffer name;
    synth.getSubBankName (name.text, subBank, bank);
    name.copyTo (text, size);
}

void VornakInterface::getPresetName (char* text, std::size_t size, int preset, int bank, int subBank)
{
    NameBuffer name;
    synth.getPresetName (name.text, preset, bank, subBank);
    name.copyTo (text, size);
}

void VornakInterface::getCurrentNames (char* bank, char* subBank, char* preset, std::size_t size)
{
    // The size is the room in each of the three destinations. A null destination is passed over by
    // copyTo while the others are still filled.
    NameBuffer names[3];
    synth.getCurrentNames (names[0].text, names[1].text, names[2].text);
    names[0].copyTo (bank, size);
    names[1].copyTo (subBank, size);
    names[2].copyTo (preset, size);
}

void VornakInterface::setCurrentNames (const char* bank, const char* subBank, const char* preset)
{
    synth.setCurrentNames (bank, subBank, preset);
}

bool VornakInterface::isUserBank (int bank)                                           { return synth.isUserBank (bank); }
bool VornakInterface::bankNameExists (const char* name)                               { return synth.bankNameExists (name); }
bool VornakInterface::subBankNameExists (const char* name, int bank)                  { return synth.subBankNameExists (name, bank); }
bool VornakInterface::presetNameExists (const char* name, int bank, int subBank)      { return synth.presetNameExists (name, bank, subBank); }

void VornakInterface::selectPresetAt (int bank, int subBank, int preset)
{
    // The selection comes first, so that the GUI finds the new preset when it is told.
    synth.selectBankSubBankPreset (bank, subBank, preset);
    notifyReloaded();
}

void VornakInterface::previousPreset()
{
    const int current = synth.getCurrentPreset();
    // Preset 0 stays selected, with no wrap to the end; the GUI is notified even then.
    if (current > 0)
        synth.selectPreset (current - 1);
    notifyReloaded();
}

void VornakInterface::nextPreset()
{
    const int current = synth.getCurrentPreset();
    // With 5 cached presets, 3 moves on to 4, while 4 stays because 4 + 1 is not below 5. The
    // notice is sent in both cases.
    if (current + 1 < synth.getCachedPresetCount())
        synth.selectPreset (current + 1);
    notifyReloaded();
}

bool VornakInterface::isPresetEdited()
{
    return synth.isPresetEdited();
}

bool VornakInterface::canSave()
{
    int bank = 0, subBank = 0, preset = 0;

    // Without a save target the three indices are not used, and saving is possible as soon as
    // there is a preset manager. With one, its bank must be a user bank.
    if (! synth.findSaveTarget (bank, subBank, preset))
        return synth.getPresetManager() != nullptr;

    return synth.isUserBank (bank);
}

bool VornakInterface::findStoredPreset (int& bank, int& subBank, int& preset)
{
    return synth.findSaveTarget (bank, subBank, preset);
}

template <typename Command>
CommandResult VornakInterface::runUserCommand (Notify notify, Command&& command)
{
    // The window's thread waits a moment at most while another program holds the store, and
    // a write that the system refuses is told with the answer.
    PresetManager::UserCommand user;
    // The UserCommand above must exist before the command runs and stay in scope until explain has
    // filled in the result.
    CommandResult result;
    result.store = command();
    user.explain (result);
    // With Notify::always the GUI is told after a failure too; with afterSuccess a failed command
    // leaves it alone.
    if (notify == Notify::always || result.succeeded())
        notifyReloaded();
    return result;
}

CommandResult VornakInterface::savePresetNotify()
{
    // Differs from saveAndNotify only in its notice: after a failed save the GUI is not told to
    // reload.
    return runUserCommand (Notify::afterSuccess, [this] { return synth.savePreset(); });
}

CommandResult VornakInterface::saveAndNotify()
{
    return runUserCommand (Notify::always, [this] { return synth.savePreset(); });
}

CommandResult VornakInterface::saveAnewAndNotify()
{
    return runUserCommand (Notify::always, [this] { return synth.savePreset (true); });
}

CommandResult VornakInterface::newBank()
{
    return runUserCommand (Notify::always, [this] { return synth.saveAsNewBank(); });
}

CommandResult VornakInterface::newSubBank (int bank)
{
    return runUserCommand (Notify::always, [this, bank] { return synth.saveAsNewSubBank (bank); });
}

CommandResult VornakInterface::newPreset (int bank, int subBank)
{
    return runUserCommand (Notify::always, [this, bank, subBank] { return synth.saveAsNewPreset (bank, subBank); });
}

// The guard is checked against the store as it is when the delete runs, not as the menus
// showed it.
CommandResult VornakInterface::deleteUserBank (int bank)
{
    return runUserCommand (Notify::always, [this, bank] { return synth.deleteBank (bank, CVornix::DeleteGuard::keepLast); });
}

CommandResult VornakInterface::deleteUserSubBank (int bank, int subBank)
{
    return runUserCommand (Notify::always, [this, bank, subBank] {
        return synth.deleteSubBank (bank, subBank, CVornix::DeleteGuard::keepLast);
    });
}

CommandResult VornakInterface::deleteUserPreset (int bank, int subBank, int preset)
{
    return runUserCommand (Notify::always, [this, bank, subBank, preset] {
        return synth.deletePreset (bank, subBank, preset, CVornix::DeleteGuard::keepLast);
    });
}

CommandResult VornakInterface::saveAs (int bank, int subBank, int preset)
{
    return runUserCommand (Notify::always, [this, bank, subBank, preset] {
        // Compared inside the command, so against the selection at the time the save runs.
        const bool selected = bank == synth.getCurrentBank() && subBank == synth.getCurrentSubBank()
                              && preset == synth.getCurrentPreset();
        // The plug-in's save-as-new operations save as they make the new entry.
        if (bank >= synth.getBankCount())
            return synth.saveAsNewBank();
        // An index at or past the end asks for a new entry. The bank is tested first, so the
        // counts below are asked only for a bank under the bank count. With 3 banks, bank 3 makes
        // a new bank and the other two indices are ignored.
        if (subBank >= synth.getSubBankCount (bank))
            return synth.saveAsNewSubBank (bank);
        // Only the selected preset is saved in place. With 10 presets and number 2 selected, 2
        // reaches savePreset, while 10 and also 4 become new presets, so choosing another existing
        // preset does not overwrite it.
        if (preset >= synth.getPresetCount (bank, subBank) || ! selected)
            return synth.saveAsNewPreset (bank, subBank);
        return synth.savePreset();
    });
}

void VornakInterface::exportSelection (bankFile::Kind kind, BankFileCommands::Answer answer)
{
    // The answer is handed on unwrapped, so unlike an import an export sends no reload notice.
    bankFiles.exportSelection (kind, std::move (answer));
}

void VornakInterface::importBank (BankFileCommands::Answer answer)
{
    // The caller's answer is wrapped so that the GUI is notified first, whatever the result, and
    // the caller hears afterwards. A null answer is allowed. The wrapper captures this, so the
    // object must still exist when it is called.
    bankFiles.importBank ([this, answer = std::move (answer)] (const CommandResult& result) {
        notifyReloaded();
        if (answer != nullptr)
            answer (result);
    });
}

} // namespace vornix
