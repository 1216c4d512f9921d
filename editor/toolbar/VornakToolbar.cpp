/*
 * Builds the toolbar's controls from a fixed table and its library menus from the instrument's
 * current banks, then turns the user's clicks into calls on the instrument. valueChanged receives
 * the control changes: settings go straight to setParameter, while menu choices are looked up as a
 * MenuCommand, found again by name in the library as it now stands, and run. Failures pass through
 * report, which shows a box. Changes to the library or selection mark the menus or the title
 * dirty, and idle, which must be called regularly, rebuilds them and times the MIDI lamp. Answers
 * that arrive later reach the toolbar through a weak pointer that the destructor clears.
 */
#include "VornakToolbar.h"

#include "BitmapCache.h"
#include "CVornix.h"
#include "ControlManager.h"
#include "EditorParameters.h"
#include "PreferenceKeys.h"
#include "Preferences.h"
#include "PresetId.h"
#include "StoreStatusTexts.h"
#include "ToolbarTextEdit.h"
#include "VornakGuiInterface.h"
#include "VornakInterface.h"
#include "WidgetClock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace vornix {

namespace {

//==============================================================================
// The controls

enum class Kind
{
    kick,       ///< a kick button; imageHeight is its picture's height
    menu,       ///< an option menu of fixed entries (or none here)
    nameEdit,   ///< a name field
    lamp,       ///< the MIDI lamp: two frames of imageHeight
    onOff       ///< an on/off button
};

// One row for createControls, whose switch on kind decides which of the fields below are read:
// bitmapOpen and entries matter for a menu, and styleOrHeight means nothing for a name field or an
// on/off button.
struct ControlRow
{
    // Identifies the control in the controls map and in valueChanged. For the settings and the
    // page and size buttons the same number is also the instrument's parameter index, so the two
    // numberings must agree.
    long tag;
    Kind kind;
    CRect rect;
    long bitmap;
    // Handed to an option menu as its second picture; the rows of other kinds leave it 0.
    long bitmapOpen;
    /** The option menu's style, or the picture height of a kick button or the lamp. */
    long styleOrHeight;
    // May be nullptr, in which case setTooltip sets nothing.
    const char* tooltip;
    std::vector<const char*> entries;
};

/** Ticks beside the checked entries alone (the selection), no text over the picture. */
constexpr long kTickedMenu = kCheckStyle | kMultipleCheckStyle | kNoTextStyle;
// Carries the no-text style, so createControls gives such a menu no font or colour.
constexpr long kIconMenu = kNoTextStyle;
// No style bits at all. createControls compares against this value to decide which menus get the
// small green font, since these show their current entry as text.
constexpr long kTextMenu = 0;

using T = VornakToolbar;

/** The toolbar's controls in the order they are made, with their places in the toolbar. */
const std::vector<ControlRow>& controlTable()
{
    // Built once, at the first call, and shared by the toolbars after it. The order of a menu's
    // entries has a meaning: the menu's value is the index of the entry chosen, and valueChanged
    // uses it to index kVoiceCounts and kExports, so a change to the polyphony or export entries
    // needs the same change there. The channel's index is the parameter value itself, with "All"
    // as 0.
    static const std::vector<ControlRow> rows = {
        { T::kSave, Kind::kick, CRect (3, 1, 34, 23), 129, 0, 21, "Save", {} },
        { T::kBankName, Kind::nameEdit, CRect (90, 3, 169, 20), 134, 0, 0, "Current Bank", {} },
        { T::kSubBankName, Kind::nameEdit, CRect (191, 3, 270, 20), 134, 0, 0, "Current Sub-bank", {} },
        { T::kPresetName, Kind::nameEdit, CRect (292, 3, 379, 20), 134, 0, 0, "Current Preset", {} },
        { T::kPrevious, Kind::kick, CRect (386, 3, 401, 12), 147, 0, 9, nullptr, {} },
        { T::kNext, Kind::kick, CRect (386, 12, 401, 19), 146, 0, 7, nullptr, {} },
        { T::kMidiLamp, Kind::lamp, CRect (537, 7, 547, 17), 148, 0, 10, nullptr, {} },
        { T::kImport, Kind::kick, CRect (414, 1, 442, 23), 139, 0, 21, "Import Bank", {} },
        { T::kExport, Kind::menu, CRect (445, 1, 473, 23), 140, 141, kIconMenu, "Export Bank/Subbank/Preset...",
          { "Bank", "Subbank", "Preset" } },
        { T::kMidiChannel, Kind::menu, CRect (507, 3, 530, 20), 134, 134, kTextMenu, "Midi Channel...",
          { "All", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "11", "12", "13", "14", "15", "16" } },
        { T::kVoiceCount, Kind::menu, CRect (575, 3, 598, 20), 134, 134, kTextMenu, "Polyphony...",
          { "1", "2", "3", "4", "5", "6", "7", "8", "16", "32" } },
        { T::kSkin, Kind::menu, CRect (627, 3, 650, 20), 134, 134, kTextMenu, "User Interface Skin...", { "1", "2", "3" } },
        { T::kSoundMap, Kind::onOff, CRect (662, 1, 699, 23), 202, 0, 0, "Open/Close Sound Map Window", {} },
        { T::kCableAnimation, Kind::onOff, CRect (706, 1, 730, 23), 149, 0, 0, "Activate/Deactivate Patch Cable Animation", {} },
        { T::kShowTop, Kind::kick, CRect (786, 1, 823, 23), 150, 0, 22, "Show Top (Synth Controls)", {} },
        { T::kShowBottom, Kind::kick, CRect (824, 1, 861, 23), 151, 0, 22, "Show Bottom (Sequencer and Keyboard)", {} },
        { T::kShowAll, Kind::kick, CRect (861, 1, 898, 23), 152, 0, 22, "Show All (Scroll with Mouse-Wheel)", {} },
        { T::kSmaller, Kind::kick, CRect (899, 0, 918, 11), 201, 0, 11, "Decrease Window Size", {} },
        { T::kLarger, Kind::kick, CRect (899, 11, 918, 22), 200, 0, 11, "Increase Window Size", {} },
    };
    return rows;
}

/** The library's menus: where they stand, their pictures and style. */
struct MenuLook
{
    CRect rect;
    long bitmap;
    long bitmapOpen;
    long style;
};

// Keyed by menu tag. makeMenu looks tags up with at(), which throws for a tag without a row, so a
// new kind of library menu needs its row here first.
const std::map<long, MenuLook>& menuLooks()
{
    // The two Save As sub-menus share the places of the sub-bank and preset menus without a clash:
    // showMenus never adds them to the toolbar, and they open from the Save As menu.
    static const std::map<long, MenuLook> looks = {
        { T::kSaveAsMenu, { CRect (37, 1, 68, 23), 130, 131, kIconMenu } },
        { T::kBankMenu, { CRect (80, 3, 90, 20), 132, 133, kTickedMenu } },
        { T::kSubBankMenu, { CRect (181, 3, 191, 20), 135, 136, kTickedMenu } },
        { T::kPresetMenu, { CRect (282, 3, 292, 20), 137, 138, kTickedMenu } },
        { T::kSaveAsSubBankMenu, { CRect (181, 3, 191, 20), 135, 135, kTickedMenu } },
        { T::kSaveAsPresetMenu, { CRect (282, 3, 292, 20), 137, 137, kTickedMenu } },
    };
    return looks;
}

/** The learn button and the configuration menu. */
const CRect kLearnButtonRect (735, 0, 769, 24);
const CRect kLearnMenuRect (769, 0, 781, 24);

/** The names' and the setting menus' text: the toolkit's small font in green. */
constexpr CColor kNameColour { 0, 255, 0, 255 };

/** The voice counts of the polyphony menu's entries; the parameter holds the count - 1. */
constexpr int kVoiceCounts[] = { 1, 2, 3, 4, 5, 6, 7, 8, 16, 32 };
// Counted from the array, so the clamp in valueChanged and the loop in voiceEntryOf follow when a
// count is added.
constexpr int kVoiceEntries = (int) (sizeof (kVoiceCounts) / sizeof (kVoiceCounts[0]));

/** The entry of the polyphony menu for a voice-count value: the largest count it reaches. */
long voiceEntryOf (float value)
{
    // The parameter is one less than the count, hence the + 1. Clamping before the cast keeps the
    // conversion to int defined for huge values, and NaN or infinity counts as one voice.
    const int voices = std::isfinite (value) ? (int) std::clamp (value, 0.0f, 1000.0f) + 1 : 1;
    long entry = 0;
    // Relies on kVoiceCounts ascending: the last entry not above the voices wins. A value of 15
    // means 16 voices and gives entry 8; a value of 11 means 12 voices, which has no entry, and
    // gives entry 7, the 8 voices.
    for (long i = 0; i < kVoiceEntries; ++i)
        if (kVoiceCounts[i] <= voices)
            entry = i;
    return entry;
}

// Also the index of the channel menu's last entry, because entry 0 is "All" and channel n stands
// at entry n.
constexpr int kLastChannel = 16;

// The channel menu's entry for a parameter value, which is the same number once it is brought into
// range; a value that is not finite shows "All".
long channelEntryOf (float value)
{
    // Two clamps: the one on the float makes the cast to int defined, the one on the int brings
    // the result into the menu. So 40 becomes 16 and -1 becomes 0.
    return std::isfinite (value) ? (long) std::clamp ((int) std::clamp (value, -1.0f, 100.0f), 0, kLastChannel) : 0;
}

/** Names of the toolbar's texts. */
constexpr char kNewBank[] = "New bank ...";
constexpr char kNewSubBank[] = "New subbank ...";
constexpr char kNewPreset[] = "New preset ...";
// Put before the preset's name by updateTitle for display. It stays out of names, so neither a
// rename nor a message carries it.
constexpr char kModifiedMark[] = "* ";
constexpr char kFactoryPresets[] = "You cannot rename factory presets";
constexpr char kAllBank[] = "The \"All\" bank shows the presets of every bank together and has no name of its own to "
                            "change. To rename a bank, choose it in the bank menu.";
/** Names have at most this many characters. */
constexpr std::size_t kLongestName = 31;

/** The export menu's entries: the kinds of bank file they write and the commands they
    are, in their order. */
constexpr std::pair<bankFile::Kind, LibraryCommand> kExports[] = { { bankFile::wholeBank, LibraryCommand::exportBank },
                                                                   { bankFile::oneSubBank, LibraryCommand::exportSubBank },
                                                                   { bankFile::onePreset, LibraryCommand::exportPreset } };

/** The title of the box that says why a preset chosen was not loaded. */
constexpr char kUnableToLoad[] = "Unable to load";

/** What Save says in a factory bank, which keeps its sounds; %s is the preset. */
constexpr char kFactorySave[] = "\"%s\" is a factory preset, which keeps its sound: store yours as a preset of your own with Save As.";

/** What a delete's answer finds when the library changed what its question counted. */
constexpr char kChangedSinceAsked[] = "\"%s\" changed while the question was open (another program changed the library): "
                                      "nothing was deleted.";

using Command = VornakToolbar::MenuCommand;

/** What each delete calls what it removes: in its menu entry, in the words the menus have
    always had, and in its question. */
struct DeleteWords
{
    Command::Kind kind;
    const char* entry;
    const char* level;
};

constexpr DeleteWords kDeleteWords[] = {
    { Command::deleteBank, "Delete bank", "bank" },
    { Command::deleteSubBank, "Delete sub bank", "sub-bank" },
    { Command::deletePreset, "Delete preset", "preset" },
};

// Falls back to the first row for a kind that deletes nothing; the callers here pass the three
// delete kinds alone.
const DeleteWords& deleteWordsOf (Command::Kind kind)
{
    for (const DeleteWords& words : kDeleteWords)
        if (words.kind == kind)
            return words;
    return kDeleteWords[0];
}

/** The name of what a delete removes. */
const std::string& deletedName (const Command& command)
{
    // A kind other than the first two yields the preset's name, so this is meant for delete
    // commands.
    return command.kind == Command::deleteBank      ? command.bankName
           : command.kind == Command::deleteSubBank ? command.subBankName
                                                    : command.presetName;
}

/** A delete's menu entry: Delete bank "Pads". */
std::string deleteEntry (Command::Kind kind, const std::string& name)
{
    // Serves as the menu entry and again as the title of the question box, so the user reads the
    // same words in both.
    return std::string (deleteWordsOf (kind).entry) + " \"" + name + "\"";
}

/** The question before a delete, which names all that goes: Delete the bank "Pads" and
    its 24 presets? */
std::string deleteQuestion (const Command& command, int presets)
{
    // The count is left out for a single preset and for an empty bank or sub-bank. With 24 presets
    // the bank "Pads" gives: Delete the bank "Pads" and its 24 presets? With one it ends in "its 1
    // preset?".
    std::string question = std::string ("Delete the ") + deleteWordsOf (command.kind).level + " \"" + deletedName (command) + "\"";
    if (command.kind != Command::deletePreset && presets > 0)
        question += " and its " + std::to_string (presets) + (presets == 1 ? " preset" : " presets");
    return question + "?";
}

/** A command on the entries of these names, standing at these indexes. */
VornakToolbar::MenuCommand namedCommand (VornakToolbar::MenuCommand::Kind kind, int bank, int subBank, int preset,
                                         std::string bankName, std::string subBankName = {}, std::string presetName = {})
{
    // The combination of index and name matters to findAgain: a negative index ends the search at
    // that level, an index with an empty name stands for a new entry, and an index with a name is
    // an entry to find again.
    VornakToolbar::MenuCommand command (kind, bank, subBank, preset);
    command.bankName = std::move (bankName);
    command.subBankName = std::move (subBankName);
    command.presetName = std::move (presetName);
    return command;
}

/** The lamp stays lit at least this long after MIDI lit it. */
constexpr std::int64_t kLampHoldMs = 500;

// The size passed counts the terminating zero, so the stored attribute reads back as a C string.
void setTooltip (CView& view, const char* text)
{
    if (text != nullptr)
        view.setAttribute (kCViewTooltipAttribute, (long) std::strlen (text) + 1, text);
}

// The buffer starts out filled with zeros, so a call that writes nothing leaves an empty name
// rather than garbage.
std::string bankNameOf (VornakInterface& instrument, int bank)
{
    std::vector<char> text (CVornix::nameSize);
    instrument.getBankName (text.data(), text.size(), bank);
    return text.data();
}

// The instrument takes the sub-bank before the bank, the reverse of this helper's own order.
std::string subBankNameOf (VornakInterface& instrument, int bank, int subBank)
{
    std::vector<char> text (CVornix::nameSize);
    instrument.getSubBankName (text.data(), text.size(), subBank, bank);
    return text.data();
}

// Here the instrument wants the preset first, then bank and sub-bank. All are plain ints, so a
// swapped pair would compile and read another name.
std::string presetNameOf (VornakInterface& instrument, int bank, int subBank, int preset)
{
    std::vector<char> text (CVornix::nameSize);
    instrument.getPresetName (text.data(), text.size(), preset, bank, subBank);
    return text.data();
}

} // namespace

//==============================================================================
VornakToolbar::VornakToolbar (const CRect& rect, CFrame* frame, CBitmap* background, VornakInterface* instrumentInterface,
                              VornakGuiInterface* guiInterface)
    : CViewContainer (rect, frame, background),
      instrument (instrumentInterface),
      gui (guiInterface),
      learnMenu (this),
      self (std::make_shared<VornakToolbar*> (this))
{
    // An editor opened on an edited sound (a state restored before it) shows the mark.
    modified = instrument->isPresetEdited();
    // Must follow the line that sets modified, because updateTitle runs inside and puts the edit
    // mark by it.
    createControls();
    // The two listeners are registered once the controls exist: their callbacks lead to
    // updateTitle, which uses the name fields without a null check.
    instrument->addPresetTreeListener (this);
    gui->setPresetModifiedListener (this);
}

// Takes the toolbar apart in roughly the reverse order of its making. The shared pointer is
// cleared first, so an answer that arrives while the rest is being taken down finds no toolbar;
// after that the sources of callbacks are cut off, and then the views go.
VornakToolbar::~VornakToolbar()
{
    *self = nullptr;
    instrument->removePresetTreeListener (this);
    gui->setPresetModifiedListener (nullptr);
    // The same three indexes that createControls registered; a receptor added there needs its
    // entry here, or the instrument would keep a pointer to a destroyed toolbar.
    for (long index : { (long) kSoundMap, (long) kMidiChannel, (long) kVoiceCount })
        instrument->removeReceptor ((int) index, this);
    closeSoundMapWindow();
    learnMenu.detach();
    // Comes before removeAll, since it removes the shown menus from the container itself and then
    // gives up the toolbar's own references to them.
    releaseMenus();
    removeAll (true);
    // Gives up the reference that new returned in createControls.
    if (tooltips != nullptr)
        tooltips->forget();
}

// Adds a new control to the toolbar and records it by tag. The container takes over the reference
// from new and releases it in removeAll, so the map's pointer is a plain one, valid while the view
// stays in the container.
template <typename Control>
Control* VornakToolbar::place (Control* control, const char* tooltip)
{
    setTooltip (*control, tooltip);
    // Tags must be unique among the placed controls: a second one with the same tag would replace
    // the first here, and getControl would no longer find it.
    controls[control->getTag()] = control;
    addView (control);
    return control;
}

// Works in a fixed order: the table's controls first, because the title and the settings below
// look them up; then the library menus; then the settings' values and their receptors; and last
// the learn menu.
void VornakToolbar::createControls()
{
    tooltips = new CTooltipSupport (getFrame(), 1000);
    ControlManager& controlManager = instrument->getControlManager();

    for (const ControlRow& row : controlTable())
    {
        // Fetched for each row through the cache, so the rows that name the same picture number,
        // such as 134, ask for the same one.
        CBitmap* bitmap = getCachedBitmap (row.bitmap);
        switch (row.kind)
        {
            case Kind::kick:
                place (new CKickButton (row.rect, this, row.tag, (CCoord) row.styleOrHeight, bitmap), row.tooltip);
                break;
            case Kind::lamp:
                // The 2 is the number of frames; updateLamp picks between them with the values 0
                // and 1.
                place (new CMovieBitmap (row.rect, this, row.tag, 2, (CCoord) row.styleOrHeight, bitmap), row.tooltip);
                break;
            case Kind::onOff:
                place (new COnOffButton (row.rect, this, row.tag, bitmap), row.tooltip);
                break;
            case Kind::nameEdit:
            {
                auto* edit = place (new ToolbarTextEdit (row.rect, this, row.tag, "", bitmap), row.tooltip);
                edit->setFont (kNormalFontSmall);
                edit->setFontColor (kNameColour);
                // Nothing typed beyond a name's length is taken, rather than dropped later.
                edit->setMaxLength ((int) kLongestName);
                // The three name tags must run consecutively from kBankName in the order bank,
                // sub-bank, preset. rename and updateTitle use the same 0, 1, 2 as the index into
                // names.
                nameEdits[(std::size_t) (row.tag - kBankName)] = edit;
                break;
            }
            case Kind::menu:
            {
                auto* menu = place (new COptionMenu (row.rect, this, row.tag, bitmap, getCachedBitmap (row.bitmapOpen),
                                                     row.styleOrHeight),
                                    row.tooltip);
                for (const char* entry : row.entries)
                    menu->addEntry (entry);
                // Compares the whole style, not a bit of it: kTextMenu is 0, so a bit test would
                // never match.
                if (row.styleOrHeight == kTextMenu)
                {
                    menu->setFont (kNormalFontSmall);
                    menu->setFontColor (kNameColour);
                }
                break;
            }
        }
    }

    // Done after the loop, when all three name fields exist; updateTitle writes to each of them.
    rebuildPresetMenus();
    updateTitle();

    // The settings show the instrument's values, and follow them.
    auto* channel = static_cast<COptionMenu*> (getControl (kMidiChannel));
    // The menu is set to the present value by hand before the receptor is added, so the display
    // does not depend on a first notification.
    channel->setCurrent (channelEntryOf (instrument->getParameter (kMidiChannel)));
    instrument->addReceptor (kMidiChannel, this);
    auto* voices = static_cast<COptionMenu*> (getControl (kVoiceCount));
    voices->setCurrent (voiceEntryOf (instrument->getParameter (kVoiceCount)));
    instrument->addReceptor (kVoiceCount, this);
    auto* skin = static_cast<COptionMenu*> (getControl (kSkin));
    // The skin is read from the preferences rather than from a parameter, and no receptor follows
    // it.
    skin->setCurrent (instrument->getPreferences().getCheckedIntValue (preferenceKeys::skin));

    setSoundMapButton (getControl (kSoundMap));
    instrument->addReceptor (kSoundMap, this);

    learnMenu.attach (kLearnMenuRect, kLearnButtonRect, this, this, controlManager);
}

// Finds the controls made by place and gives nullptr for other tags. The library menus are not in
// this map, as they are replaced at each rebuild; they are reached through menus.
CControl* VornakToolbar::getControl (long tag) const
{
    const auto found = controls.find (tag);
    return found != controls.end() ? found->second : nullptr;
}

// Counts a field as edited until its looseFocus has finished, so it is still true while the
// listener is handling the new name.
bool VornakToolbar::isEditingName() const
{
    return std::any_of (nameEdits.begin(), nameEdits.end(), [] (const ToolbarTextEdit* edit) {
        return edit != nullptr && edit->isEditing();
    });
}

//==============================================================================
// The library's menus

COptionMenu* VornakToolbar::makeMenu (long tag)
{
    const MenuLook& look = menuLooks().at (tag);
    auto* menu = new COptionMenu (look.rect, this, tag, getCachedBitmap (look.bitmap), getCachedBitmap (look.bitmapOpen), look.style);
    // Keeps the reference from new until releaseMenus, for sub-menus as well as for the menus
    // shown.
    menus.built.push_back (menu);
    // The index operator is used for its effect: it creates an empty command list, so even a menu
    // without entries is known to getMenuCommand.
    menus.commands[menu];
    return menu;
}

// Adds an entry and its command together. Entry n of a menu must always have command n in the
// menu's list, because a choice is reported as an index; entries should therefore be added through
// this and the next two methods.
void VornakToolbar::addCommand (COptionMenu* menu, const std::string& text, MenuCommand command)
{
    menu->addEntry (text.c_str());
    menus.commands[menu].push_back (std::move (command));
}

// Hangs one menu under another and adds an empty command for that entry, which keeps the later
// indexes right.
void VornakToolbar::addSubMenu (COptionMenu* menu, COptionMenu* subMenu, const std::string& text)
{
    menu->addEntry (subMenu, text.c_str());
    menus.commands[menu].emplace_back();
}

// A separator takes up an index too. In a Save As preset menu with two presets the separator is
// entry 2 and "New preset ..." entry 3; without the placeholder, choosing entry 3 would find no
// command.
void VornakToolbar::addSeparator (COptionMenu* menu)
{
    menu->addSeparator();
    menus.commands[menu].emplace_back();
}

void VornakToolbar::showMenu (COptionMenu* menu)
{
    // The toolbar keeps its own reference; the container takes another.
    menu->remember();
    addView (menu);
}

// Drops all library menus in three steps: out of the container, then entries out of the menus,
// then the toolbar's own references. It also works before any menu has been built, when the
// pointers are null and the list is empty.
void VornakToolbar::releaseMenus()
{
    for (COptionMenu* shown : { menus.bank, menus.subBank, menus.preset, menus.saveAs })
        if (shown != nullptr)
            removeView (shown, true);
    // Sub-menus are held by their menus: those let go of them first.
    for (COptionMenu* menu : menus.built)
        menu->removeAllEntry();
    // A separate pass, because removing a menu's entries lets go of sub-menus that also stand in
    // built. While the toolbar still holds its references, none of them can vanish before the loop
    // above reaches it.
    for (COptionMenu* menu : menus.built)
        menu->forget();
    // Empties the command lists and the four pointers as well, so nothing refers to a released
    // menu.
    menus = Menus();
}

// Gives the command stored for an entry, or a default one when the menu is unknown or the index
// lies outside its list, as with a negative value. It returns a copy, which survives a rebuild of
// the menus.
VornakToolbar::MenuCommand VornakToolbar::getMenuCommand (const COptionMenu* menu, long index) const
{
    const auto found = menus.commands.find (menu);
    if (found == menus.commands.end() || index < 0 || index >= (long) found->second.size())
        return {};
    return found->second[(std::size_t) index];
}

// Asked by idle before a rebuild, since rebuilding would release the very menu the user has open.
bool VornakToolbar::isMenuOpen() const
{
    for (const COptionMenu* shown : { menus.bank, menus.subBank, menus.preset, menus.saveAs })
        if (shown != nullptr && shown->isOpen())
            return true;
    return false;
}

// The last bank is the "All" bank, which stores nothing of its own, hence the - 1. With five
// banks, 0 to 3 can be stored user banks and 4 never is.
bool VornakToolbar::isStoredUserBank (int bank)
{
    return bank >= 0 && bank < instrument->getBankCount() - 1 && instrument->isUserBank (bank);
}

// Replaces all library menus with new ones. Pointers to the old menus are invalid afterwards, so
// it must not run from within a menu's own callback.
void VornakToolbar::rebuildPresetMenus()
{
    releaseMenus();
    // The counts and the selection are read once here and used throughout the build, so all parts
    // of it agree on what is selected.
    MenuBuild build = surveyLibrary();

    // The bank and Save As menus must exist before the loop, as addBankMenus hangs each bank's
    // sub-menus on them.
    menus.bank = makeMenu (kBankMenu);
    menus.saveAs = makeMenu (kSaveAsMenu);
    setTooltip (*menus.saveAs, "Save As...");
    for (int bank = 0; bank < build.bankCount; ++bank)
        addBankMenus (bank, build);

    addSeparator (menus.bank);
    addCommand (menus.bank, kNewBank, MenuCommand (MenuCommand::newBank));
    // Deleting is offered for the selected bank alone, and while a second user bank exists, so
    // this entry cannot remove the last one.
    if (isStoredUserBank (build.bank) && build.userBanks >= 2)
    {
        const std::string bankName = bankNameOf (*instrument, build.bank);
        addSeparator (menus.bank);
        addCommand (menus.bank, deleteEntry (MenuCommand::deleteBank, bankName),
                    namedCommand (MenuCommand::deleteBank, build.bank, -1, -1, bankName));
    }
    addSeparator (menus.saveAs);
    // An index with no names: findAgain turns this into a new bank at the end of the library as it
    // stands when the entry is chosen.
    addCommand (menus.saveAs, kNewBank, MenuCommand (MenuCommand::saveAs, build.bankCount, 0, 0));

    showMenus (build);
}

// Counts what the menus need to know in advance. With two factory banks, one user bank and "All",
// bankCount is 4, storedBanks 3, leadingFactoryBanks 2 and userBanks 1.
VornakToolbar::MenuBuild VornakToolbar::surveyLibrary()
{
    VornakInterface& library = *instrument;
    MenuBuild build;
    build.bankCount = library.getBankCount();
    // The "All" bank is taken off; the maximum keeps an empty library from giving -1.
    build.storedBanks = std::max (build.bankCount - 1, 0);
    while (build.leadingFactoryBanks < build.storedBanks && ! library.isUserBank (build.leadingFactoryBanks))
        ++build.leadingFactoryBanks;
    // Counts user banks wherever they stand, whereas the loop above stops at the first one.
    for (int b = 0; b < build.storedBanks; ++b)
        build.userBanks += isStoredUserBank (b) ? 1 : 0;
    build.bank = library.getCurrentBank();
    build.subBank = library.getCurrentSubBank();
    build.preset = library.getCurrentPreset();
    return build;
}

// Adds one bank with its whole tree of sub-banks and presets. A stored user bank gets a second,
// parallel tree for Save As; factory banks and the "All" bank can't be saved into and so are
// missing there.
void VornakToolbar::addBankMenus (int index, MenuBuild& build)
{
    VornakInterface& library = *instrument;
    const bool user = isStoredUserBank (index);
    const BankMenus bank { index, user, bankNameOf (library, index), makeMenu (kSubBankMenu),
                           user ? makeMenu (kSaveAsSubBankMenu) : nullptr };
    const int subBankCount = std::max (library.getSubBankCount (index), 0);
    for (int subBank = 0; subBank < subBankCount; ++subBank)
        addSubBankMenus (bank, subBank, build);

    if (user)
    {
        addSeparator (bank.subBanks);
        addCommand (bank.subBanks, kNewSubBank, namedCommand (MenuCommand::newSubBank, index, -1, -1, bank.name));
        // Offered for the selected sub-bank alone, if the bank has another one left, and if the
        // selection lies within the bank as it was just counted.
        if (index == build.bank && subBankCount > 1 && build.subBank >= 0 && build.subBank < subBankCount)
        {
            const std::string subBankName = subBankNameOf (library, index, build.subBank);
            addSeparator (bank.subBanks);
            addCommand (bank.subBanks, deleteEntry (MenuCommand::deleteSubBank, subBankName),
                        namedCommand (MenuCommand::deleteSubBank, index, build.subBank, -1, bank.name, subBankName));
        }
        addSeparator (bank.saveAsSubBanks);
        // The index is one past the last sub-bank and the sub-bank's name is empty, which
        // findAgain reads as a new sub-bank in this bank.
        addCommand (bank.saveAsSubBanks, kNewSubBank, namedCommand (MenuCommand::saveAs, index, subBankCount, -1, bank.name));
        addSubMenu (menus.saveAs, bank.saveAsSubBanks, bank.name);
    }
    // The same menu object serves twice: as the selected bank's sub-menu in the bank menu and as
    // the toolbar's own sub-bank menu. Its commands are therefore found whichever way it was
    // opened.
    if (index == build.bank)
        menus.subBank = bank.subBanks;

    // Factory banks, then the user's, then the "All" bank, each group apart.
    if ((index == build.leadingFactoryBanks && index > 0 && index < build.storedBanks) || (index == build.storedBanks && index > 0))
        addSeparator (menus.bank);
    // Read after the separator and before the bank's own entry, so the present number of entries
    // is the index the bank is about to get. With two factory banks, one user bank and "All", the
    // separators take entries 2 and 4, the user bank is entry 3 and "All" is entry 5.
    if (index == build.bank)
        build.bankEntry = menus.bank->getNbEntries();
    addSubMenu (menus.bank, bank.subBanks, bank.name);
}

// Adds one sub-bank's presets, to the browsing menu and, for a user bank, to the Save As menu.
// When the sub-bank is the selected one, it also notes which menus and entries showMenus is to
// show and tick.
void VornakToolbar::addSubBankMenus (const BankMenus& bank, int subBank, MenuBuild& build)
{
    VornakInterface& library = *instrument;
    const std::string subBankName = subBankNameOf (library, bank.index, subBank);
    const bool current = bank.index == build.bank && subBank == build.subBank;
    COptionMenu* presets = makeMenu (kPresetMenu);
    COptionMenu* saveAsPresets = bank.user ? makeMenu (kSaveAsPresetMenu) : nullptr;
    const int presetCount = std::max (library.getPresetCount (bank.index, subBank), 0);
    std::string currentPresetName;

    for (int preset = 0; preset < presetCount; ++preset)
    {
        const std::string name = presetNameOf (library, bank.index, subBank, preset);
        MenuCommand select = namedCommand (MenuCommand::selectPreset, bank.index, subBank, preset, bank.name, subBankName, name);
        // Marks presets listed in the last bank, which findAgain then locates by its place; its
        // search by name covers the stored banks alone.
        select.inAllBank = bank.index == build.storedBanks;
        addCommand (presets, name, select);
        if (saveAsPresets != nullptr)
            addCommand (saveAsPresets, name,
                        namedCommand (MenuCommand::saveAs, bank.index, subBank, preset, bank.name, subBankName, name));
        // Kept for the delete entry below, which is added after the loop and names the selected
        // preset.
        if (current && preset == build.preset)
            currentPresetName = name;
    }
    if (bank.user)
    {
        addSeparator (presets);
        addCommand (presets, kNewPreset, namedCommand (MenuCommand::newPreset, bank.index, subBank, -1, bank.name, subBankName));
        // The selected preset can be deleted while its sub-bank holds another, so a sub-bank is
        // not emptied through this entry.
        if (current && presetCount > 1 && build.preset >= 0 && build.preset < presetCount)
        {
            addSeparator (presets);
            addCommand (presets, deleteEntry (MenuCommand::deletePreset, currentPresetName),
                        namedCommand (MenuCommand::deletePreset, bank.index, subBank, build.preset, bank.name, subBankName,
                                       currentPresetName));
        }
        addSeparator (saveAsPresets);
        // One past the last preset and without a preset name: a save that adds a preset instead of
        // replacing one.
        addCommand (saveAsPresets, kNewPreset,
                    namedCommand (MenuCommand::saveAs, bank.index, subBank, presetCount, bank.name, subBankName));
    }
    if (current)
    {
        // Presets and sub-banks are added before any separator in their menus, so their index in
        // the library is also their entry. The bank menu has separators in between and needs
        // bankEntry for that.
        menus.preset = presets;
        build.presetEntry = build.preset;
        build.subBankEntry = subBank;
    }
    addSubMenu (bank.subBanks, presets, subBankName);
    // The two Save As menus are made under the same condition, a stored user bank, so
    // saveAsPresets is not null here.
    if (bank.saveAsSubBanks != nullptr)
        addSubMenu (bank.saveAsSubBanks, saveAsPresets, subBankName);
}

void VornakToolbar::showMenus (const MenuBuild& build)
{
    // The selection's menus, ticked at the selection; an empty menu where the selection
    // names nothing (a store that changed under it).
    if (menus.subBank == nullptr)
        menus.subBank = makeMenu (kSubBankMenu);
    // Menus made here have no entries, but they keep the later code free of null checks and leave
    // no gap in the toolbar.
    if (menus.preset == nullptr)
        menus.preset = makeMenu (kPresetMenu);
    const std::pair<COptionMenu*, long> ticks[] = { { menus.bank, build.bankEntry },
                                                    { menus.subBank, build.subBankEntry },
                                                    { menus.preset, build.presetEntry } };
    for (const auto& [menu, entry] : ticks)
    {
        // A negative entry means the selection was not met during the build, so that menu stays
        // without a tick.
        if (entry < 0)
            continue;
        menu->checkEntryAlone (entry);
        menu->setCurrent (entry);
    }
    for (COptionMenu* shown : { menus.saveAs, menus.bank, menus.subBank, menus.preset })
        showMenu (shown);
}

//==============================================================================
// Commands

void VornakToolbar::valueChanged (CControl* control)
{
    if (control == nullptr)
        return;
    const long tag = control->getTag();
    const float value = control->getValue();
    // The kick buttons report both the press and the release; this tells them apart, so that one
    // click does not act twice.
    const bool pressed = value > 0.5f;

    switch (tag)
    {
        case kBankMenu:
        case kSubBankMenu:
        case kPresetMenu:
        case kSaveAsMenu:
        case kSaveAsSubBankMenu:
        case kSaveAsPresetMenu:
            // A control that is not an option menu becomes a null pointer, which runMenuCommand
            // ignores.
            runMenuCommand (dynamic_cast<COptionMenu*> (control));
            break;
        case kSave:
            // When the instrument cannot save, the press still gets an answer: a box naming the
            // preset and pointing to Save As.
            if (pressed && instrument->canSave())
                save();
            else if (pressed)
                boxes.showMessage (juce::MessageBoxIconType::WarningIcon, commandTitle (LibraryCommand::save),
                                   withName (kFactorySave, names[2]));
            break;
        case kBankName:
        case kSubBankName:
        case kPresetName:
            rename (tag, static_cast<CTextEdit*> (control)->getText());
            break;
        case kPrevious:
        case kNext:
            if (pressed)
            {
                if (tag == kPrevious)
                    instrument->previousPreset();
                else
                    instrument->nextPreset();
                rebuildMenusLater();
            }
            break;
        case kImport:
            if (pressed)
                importBank();
            break;
        case kExport:
            exportSelection ((long) value);
            break;
        case kVoiceCount:
        {
            // The menu reports an entry, while the parameter wants the count less one: entry 8
            // stands for 16 voices and sets 15. The clamp keeps the index inside the table.
            const long entry = std::clamp ((long) value, 0L, (long) kVoiceEntries - 1);
            instrument->setParameter (kVoiceCount, (float) (kVoiceCounts[entry] - 1));
            break;
        }
        // For these three the control's value is already the parameter's value, so it goes through
        // unchanged.
        case kMidiChannel:
        case kSkin:
        case kSoundMap:
            instrument->setParameter ((int) tag, value);
            break;
        case kCableAnimation:
            instrument->setParameter (kCableAnimation, value > 0.0f ? 1.0f : 0.0f);
            break;
        case kShowTop:
        case kShowBottom:
        case kShowAll:
        case kLarger:
        case kSmaller:
            // These act on the release rather than the press, and each sends 1 to the parameter of
            // its own tag.
            if (! pressed)
                instrument->setParameter ((int) tag, 1.0f);
            selectPageButton ((int) (tag - kShowTop));
            break;
        default:
            // Tags not handled above are offered to the learn menu, whose controls also report to
            // this toolbar.
            learnMenu.valueChanged (control, instrument->getControlManager());
            break;
    }
    // Runs after any control change, as many of them can alter the names shown. Where a question
    // box is still open, its answer calls updateTitle again.
    updateTitle();
}

// Looks up the command behind the chosen entry and sends the deletes through a question first. The
// other kinds run at once.
void VornakToolbar::runMenuCommand (COptionMenu* menu)
{
    if (menu == nullptr)
        return;
    const MenuCommand command = getMenuCommand (menu, (long) menu->getValue());
    switch (command.kind)
    {
        case MenuCommand::deleteBank:
        case MenuCommand::deleteSubBank:
        case MenuCommand::deletePreset:
            confirmDelete (command);
            break;
        default:
            runCommand (command);
            break;
    }
}

void VornakToolbar::runCommand (MenuCommand command)
{
    if (command.kind == MenuCommand::none)
        return;
    // Another program may have changed the library since the menu was built: the entries
    // named are acted on where they stand now.
    const MenuCommand chosen = command;
    // Receives the name of the entry that could not be found. The untouched copy in chosen is
    // needed because findAgain overwrites the indexes in command, and the search after a failed
    // call starts again from the original ones.
    std::string gone;
    const bool found = findAgain (command, gone);
    // Selecting is kept apart from the commands that write to the library: it returns no
    // CommandResult and shows its own box when the preset is gone.
    if (command.kind == MenuCommand::selectPreset)
    {
        if (! found)
            boxes.showMessage (juce::MessageBoxIconType::WarningIcon, kUnableToLoad, withName (storeStatusText (StoreStatus::gone), gone));
        // The preset already loaded is not loaded again.
        else if (command.bank != instrument->getCurrentBank() || command.subBank != instrument->getCurrentSubBank()
                 || command.preset != instrument->getCurrentPreset())
            instrument->selectPresetAt (command.bank, command.subBank, command.preset);
        // Left for idle, since this code runs inside the callback of a menu that a rebuild would
        // release.
        rebuildMenusLater();
        return;
    }

    // Each command as the user knows it, with the name of what it acts on: the sound saved,
    // where a new entry goes, what a delete deletes.
    LibraryCommand told = LibraryCommand::save;
    // Save As keeps both defaults: the user is told about a save, under the name of the current
    // sound rather than that of the entry written to.
    std::string name = names[2];
    switch (command.kind)
    {
        case MenuCommand::newBank:       told = LibraryCommand::newBank; break;
        case MenuCommand::newSubBank:    told = LibraryCommand::newSubBank; name = command.bankName; break;
        case MenuCommand::newPreset:     told = LibraryCommand::newPreset; name = command.subBankName; break;
        case MenuCommand::deleteBank:    told = LibraryCommand::deleteEntry; name = command.bankName; break;
        case MenuCommand::deleteSubBank: told = LibraryCommand::deleteEntry; name = command.subBankName; break;
        case MenuCommand::deletePreset:  told = LibraryCommand::deleteEntry; name = command.presetName; break;
        default:                         break;
    }
    if (! found)
    {
        // A result made up here without calling the instrument, so a missing entry is reported in
        // the same way as one the instrument itself finds gone.
        CommandResult missing;
        missing.store = StoreStatus::gone;
        report (told, missing, gone);
        rebuildMenusLater();
        return;
    }

    VornakInterface& library = *instrument;
    CommandResult result;
    switch (command.kind)
    {
        case MenuCommand::newBank:       result = library.newBank(); break;
        case MenuCommand::newSubBank:    result = library.newSubBank (command.bank); break;
        case MenuCommand::newPreset:     result = library.newPreset (command.bank, command.subBank); break;
        case MenuCommand::deleteBank:    result = library.deleteUserBank (command.bank); break;
        case MenuCommand::deleteSubBank: result = library.deleteUserSubBank (command.bank, command.subBank); break;
        case MenuCommand::deletePreset:  result = library.deleteUserPreset (command.bank, command.subBank, command.preset); break;
        case MenuCommand::saveAs:        result = library.saveAs (command.bank, command.subBank, command.preset); break;
        default:                         break;
    }
    // What the instrument found gone as it read the other programs' changes, by its name.
    if (MenuCommand again = chosen; result.store == StoreStatus::gone && ! findAgain (again, gone))
        name = gone;
    // Silent when the command succeeded.
    report (told, result, name);
    rebuildMenusLater();
}

namespace {

/** The entry called name among count (nameOf (n) names entry n): preferred when that one
    still has the name, else the first that has it; -1 when none has. */
template <typename NameOf>
int findNamed (const std::string& name, int count, int preferred, NameOf nameOf)
{
    // Names need not be unique, so the old place is tried first. With two entries "Pad" at 1 and 4
    // and a preferred 4, the result is 4; if entry 4 now has another name, the result is 1.
    if (preferred >= 0 && preferred < count && nameOf (preferred) == name)
        return preferred;
    for (int n = 0; n < count; ++n)
        if (nameOf (n) == name)
            return n;
    return -1;
}

} // namespace

// Moves the command's indexes to where its named entries stand now, going from bank to sub-bank to
// preset. Returns false with the missing name in gone; the levels already found have then been
// updated, so callers that need the original keep a copy.
bool VornakToolbar::findAgain (MenuCommand& command, std::string& gone)
{
    VornakInterface& library = *instrument;
    // Each level: its entry found by name, or, with a place and no name, a new entry at the
    // end of the level; nothing below a new entry.
    const int stored = library.getBankCount() - 1;
    // A command without a place, such as "New bank ...", has nothing to look for.
    if (command.bank < 0)
        return true;
    // A bank index without a name is a save into a new bank. The index is set to the present
    // number of banks, which may differ from the number when the menu was built.
    if (command.bankName.empty())
    {
        command.bank = library.getBankCount();
        return true;
    }
    command.bank = command.inAllBank ? stored
                                     : findNamed (command.bankName, stored, command.bank,
                                                  [&] (int b) { return bankNameOf (library, b); });
    if (command.bank < 0)
    {
        gone = command.bankName;
        return false;
    }

    // Commands on a whole bank end here, such as deleting it or adding a sub-bank to it.
    if (command.subBank < 0)
        return true;
    const int subBanks = std::max (library.getSubBankCount (command.bank), 0);
    if (command.subBankName.empty())
    {
        command.subBank = subBanks;
        return true;
    }
    // Searched within the bank just found, not at the bank's old index, as each level depends on
    // the one above.
    command.subBank = findNamed (command.subBankName, subBanks, command.subBank,
                                 [&] (int s) { return subBankNameOf (library, command.bank, s); });
    if (command.subBank < 0)
    {
        gone = command.subBankName;
        return false;
    }

    // Reached by the commands that stop at a sub-bank: deleting it, or adding a preset to it.
    if (command.preset < 0)
        return true;
    const int presets = std::max (library.getPresetCount (command.bank, command.subBank), 0);
    if (command.presetName.empty())
    {
        command.preset = presets;
        return true;
    }
    const int preset = findNamed (command.presetName, presets, command.preset,
                                  [&] (int p) { return presetNameOf (library, command.bank, command.subBank, p); });
    // A preset gone that a save was to write: the sound becomes a new preset where it stood,
    // as a save onto another preset of the sub-bank does.
    if (preset < 0 && command.kind != MenuCommand::saveAs)
    {
        gone = command.presetName;
        return false;
    }
    // One past the end stands for a new preset: if the sub-bank now holds five presets, 0 to 4, a
    // save whose target has vanished goes to 5.
    command.preset = preset < 0 ? presets : preset;
    return true;
}

// Used twice, for the question and again when it is answered, so both must count the same way. The
// command's indexes have to be current for the second count to mean anything.
int VornakToolbar::countPresetsDeleted (const MenuCommand& command)
{
    VornakInterface& library = *instrument;
    switch (command.kind)
    {
        case MenuCommand::deleteBank:
        {
            int presets = 0;
            for (int subBank = 0; subBank < library.getSubBankCount (command.bank); ++subBank)
                presets += std::max (library.getPresetCount (command.bank, subBank), 0);
            return presets;
        }
        case MenuCommand::deleteSubBank:
            return std::max (library.getPresetCount (command.bank, command.subBank), 0);
        default:
            return 1;
    }
}

// Asks before a delete and runs it from the answer, which may come after the library has changed
// or the toolbar has gone. The command is captured by value for that reason, along with the count
// shown to the user.
void VornakToolbar::confirmDelete (MenuCommand command)
{
    const auto text = [] (const std::string& utf8) { return juce::String::fromUTF8 (utf8.c_str()); };
    command.presetsAsked = countPresetsDeleted (command);
    std::weak_ptr<VornakToolbar*> toolbar = self;
    boxes.askYesNo (juce::MessageBoxIconType::WarningIcon, text (deleteEntry (command.kind, deletedName (command))),
                    text (deleteQuestion (command, command.presetsAsked)), [toolbar, command] {
                        // Two cases to rule out: the pointer has expired because the toolbar is
                        // destroyed, or it still exists but was cleared by a destructor already
                        // under way.
                        const auto alive = toolbar.lock();
                        if (alive == nullptr || *alive == nullptr)
                            return;
                        VornakToolbar& asked = **alive;
                        // The library may have changed while the question waited: what it
                        // named is deleted where it stands now, when it holds what the
                        // question counted.
                        MenuCommand now = command;
                        std::string gone;
                        // An entry that is no longer found goes on to runCommand, which searches
                        // again and reports it as gone. A different count stops the delete: if the
                        // question said 24 presets and there are now 25, nothing is removed.
                        if (asked.findAgain (now, gone) && asked.countPresetsDeleted (now) != command.presetsAsked)
                        {
                            asked.boxes.showMessage (juce::MessageBoxIconType::WarningIcon, commandTitle (LibraryCommand::deleteEntry),
                                                     withName (kChangedSinceAsked, deletedName (command)));
                        }
                        else
                        {
                            asked.runCommand (command);
                        }
                        asked.updateTitle();
                    });
}

//==============================================================================
// Renaming

void VornakToolbar::rename (long tag, const std::string& name)
{
    // 0 for the bank, 1 for the sub-bank and 2 for the preset, the same index as in names and
    // nameEdits.
    const std::size_t level = (std::size_t) (tag - kBankName);
    // Leaving a field without changing it also ends up here, and must neither save the preset nor
    // show a box.
    if (name == names[level])
        return;

    VornakInterface& library = *instrument;
    // A preset of the "All" bank, and its sub-bank, are renamed where the preset is stored.
    int bank = library.getCurrentBank();
    int subBank = library.getCurrentSubBank();
    if (bank == library.getBankCount() - 1)
    {
        if (level == 0)
        {
            showRenameRefusal (kAllBank);
            return;
        }
        // findStoredPreset works on the three variables themselves and replaces the place in the
        // "All" bank with the one where the preset is stored.
        int preset = -1;
        // A preset gone from the library: the save that renames it says so.
        if (! library.findStoredPreset (bank, subBank, preset))
            bank = subBank = -1;
    }
    // A bank of -1, a preset no longer found, passes this test on purpose, so the user hears that
    // it is gone and not that it is a factory preset.
    if (bank >= 0 && ! isStoredUserBank (bank))
    {
        showRenameRefusal (kFactoryPresets);
        return;
    }
    // A name has to be free within its own level: a bank's among the banks, a sub-bank's within
    // the bank, a preset's within the sub-bank.
    const bool taken = level == 0   ? library.bankNameExists (name.c_str())
                       : level == 1 ? library.subBankNameExists (name.c_str(), bank)
                                    : library.presetNameExists (name.c_str(), bank, subBank);
    if (taken)
    {
        showRenameRefusal (storeStatusText (StoreStatus::nameTaken));
        return;
    }
    if (! validateName (name))
        return;

    // A copy, so that names keeps the old name for the report below; updateTitle refreshes it once
    // valueChanged is done. The instrument takes all three names at once, so the two unchanged
    // ones are sent along.
    std::array<std::string, 3> renamed = names;
    renamed[level] = name;
    library.setCurrentNames (renamed[0].c_str(), renamed[1].c_str(), renamed[2].c_str());
    // Another program may have taken the name since it was checked, or changed the preset.
    report (LibraryCommand::rename, library.savePresetNotify(), names[level]);
    rebuildMenusLater();
}

// Accepts 1 to 31 characters from ASCII letters, digits and the few signs listed below, and shows
// its own refusal for the rest except for overlong names. "Lead-2" passes; "Lead 2" fails on the
// space.
bool VornakToolbar::validateName (const std::string& name)
{
    // Longer names fail without a word (the fields take no more); the characters of shorter
    // ones are checked.
    if (name.size() > kLongestName)
        return false;
    const auto allowed = [] (unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr ("&()+-._", c) != nullptr;
    };
    // The test for zero is needed because strchr also finds the terminating zero of its string, so
    // a zero byte would count as allowed. An empty name is tested separately, as all_of is true
    // for an empty range.
    if (name.empty() || ! std::all_of (name.begin(), name.end(), [&] (char c) { return c != '\0' && allowed ((unsigned char) c); }))
    {
        showRenameRefusal ("This name contains invalid characters");
        return false;
    }
    return true;
}

void VornakToolbar::showRenameRefusal (const char* message)
{
    boxes.showMessage (juce::MessageBoxIconType::WarningIcon, commandTitle (LibraryCommand::rename), message);
}

// Can be called after any command: it does nothing on success and otherwise shows the words chosen
// for this command, result and name.
void VornakToolbar::report (LibraryCommand command, const CommandResult& result, const std::string& name)
{
    if (result.succeeded())
        return;
    const BoxWords words = commandFailureWords (command, result, name);
    boxes.showMessage (juce::MessageBoxIconType::WarningIcon, words.title, words.message);
}

void VornakToolbar::save()
{
    const CommandResult result = instrument->saveAndNotify();
    // A preset that is gone is the one failure not simply reported, because the user can still
    // choose to store the sound anew.
    if (result.store != StoreStatus::gone)
    {
        report (LibraryCommand::save, result, names[2]);
        return;
    }

    // Another program deleted the preset: nothing was written, and only the user says
    // whether the sound becomes a preset of that name again.
    const juce::String name = juce::String::fromUTF8 (names[2].c_str());
    std::weak_ptr<VornakToolbar*> toolbar = self;
    boxes.askYesNo (juce::MessageBoxIconType::WarningIcon, "Preset not found",
                    "\"" + name + "\" is no longer in the library: another program may have deleted it. Save the sound as a new preset?",
                    [toolbar] {
                        const auto alive = toolbar.lock();
                        if (alive == nullptr || *alive == nullptr)
                            return;
                        VornakToolbar& asked = **alive;
                        // Both the instrument and the name are reached through the toolbar at the
                        // time of the answer, not through values captured when the question was
                        // asked.
                        asked.report (LibraryCommand::save, asked.instrument->saveAnewAndNotify(), asked.names[2]);
                        asked.rebuildMenusLater();
                        asked.updateTitle();
                    });
}

void VornakToolbar::importBank()
{
    // The result may arrive after the editor has closed, so the callback holds a weak pointer and
    // then drops the report.
    std::weak_ptr<VornakToolbar*> toolbar = self;
    instrument->importBank ([toolbar] (const CommandResult& result) {
        if (const auto alive = toolbar.lock(); alive != nullptr && *alive != nullptr)
            (*alive)->report (LibraryCommand::importBank, result, {});
    });
    rebuildMenusLater();
}

void VornakToolbar::exportSelection (long entry)
{
    if (entry < 0 || entry >= (long) std::size (kExports))
        return;

    // The entry's index picks both the kind of file and the command used in the report, so
    // kExports must keep the order of the menu's entries.
    const auto [kind, command] = kExports[entry];
    std::weak_ptr<VornakToolbar*> toolbar = self;
    // The name is copied now, so a report that comes later still names what was exported, even if
    // the selection has moved on. Indexing names by kind relies on the kinds being numbered 0 to 2
    // as bank, sub-bank, preset. The command is captured with an initialiser because C++17 lambdas
    // cannot capture a structured binding by its name alone.
    instrument->exportSelection (kind, [toolbar, command = command, name = names[(std::size_t) kind]] (const CommandResult& result) {
        if (const auto alive = toolbar.lock(); alive != nullptr && *alive != nullptr)
            (*alive)->report (command, result, name);
    });
}

//==============================================================================
// What the toolbar shows

void VornakToolbar::parameterChanged (int index, float value)
{
    // Handles the three indexes registered as receptors in createControls. The two menus are moved
    // to the entry for the new value, brought into range by the same helpers as at the start.
    switch (index)
    {
        case kVoiceCount:
            static_cast<COptionMenu*> (getControl (kVoiceCount))->setCurrent (voiceEntryOf (value));
            break;
        case kMidiChannel:
            static_cast<COptionMenu*> (getControl (kMidiChannel))->setCurrent (channelEntryOf (value));
            break;
        case kSoundMap:
            toggleSoundMapWindow (instrument->getSoundMapSupport());
            break;
        default:
            break;
    }
}

void VornakToolbar::presetModified()
{
    followEditMark();
}

void VornakToolbar::presetReloaded()
{
    followEditMark();
}

// Compares the instrument's edit state with the one shown and redraws the title on a change alone,
// which makes it cheap enough for idle to call each time.
void VornakToolbar::followEditMark()
{
    const bool edited = instrument->isPresetEdited();
    if (edited == modified)
        return;
    // Set before updateTitle, which reads it to decide on the mark.
    modified = edited;
    updateTitle();
}

void VornakToolbar::refreshPresetDisplay()
{
    // Nothing is redrawn here; idle picks up this flag and the rebuild requested below.
    titleDirty = true;
    // The menus tick the selection and name it in their delete entries: they follow a
    // preset loaded elsewhere too.
    rebuildMenusLater();
}

void VornakToolbar::closeLearnWindow()
{
    instrument->closeLearnWindow();
}

// Lights one of the three page buttons and puts out the others. The tags from kShowTop on must be
// consecutive, and an n outside 0 to 2 is brought to the nearer end, so 5 lights the last button.
void VornakToolbar::selectPageButton (int n)
{
    const int lit = std::clamp (n, 0, 2);
    for (int page = 0; page < 3; ++page)
    {
        CControl* button = getControl (kShowTop + page);
        button->setValue (page == lit ? 1.0f : 0.0f);
        button->setDirty();
    }
}

// Reads the current names from the instrument and shows them. It is also what refreshes names, the
// copy that rename, save, the reports and the export work from, so it has to run after anything
// that changes the selection or a name.
void VornakToolbar::updateTitle()
{
    std::vector<char> bank (CVornix::nameSize), subBank (CVornix::nameSize), preset (CVornix::nameSize);
    instrument->getCurrentNames (bank.data(), subBank.data(), preset.data(), CVornix::nameSize);
    names = { bank.data(), subBank.data(), preset.data() };

    nameEdits[0]->showName (names[0], names[0]);
    nameEdits[1]->showName (names[1], names[1]);
    // The first argument is what the edit field opens on, the second what is shown: an edited
    // preset "Pad" shows as "* Pad" and is edited as "Pad". A field being edited keeps the user's
    // text until it loses the focus.
    nameEdits[2]->showName (names[2], (modified ? kModifiedMark : "") + names[2]);
    for (ToolbarTextEdit* edit : nameEdits)
        edit->setDirty();
    getControl (kLarger)->setDirty();
    getControl (kSmaller)->setDirty();
    setPendingPreset (encodePresetId (instrument->getCurrentBank(), instrument->getCurrentSubBank(), instrument->getCurrentPreset()));
}

// Lights the lamp on a request and puts it out at the first call without one once the hold time is
// over. Lit at 1000 ms, it may go out from 1500 ms on; a request at 1400 ms does not move that
// time, but steady requests keep it lit.
void VornakToolbar::updateLamp()
{
    CControl* lamp = getControl (kMidiLamp);
    const std::int64_t now = getWidgetTimeMs();
    if (instrument->takeRefreshRequest() != 0)
    {
        if (! lampLit)
        {
            lampLit = true;
            lampOffTime = now + kLampHoldMs;
            lamp->setValue (1.0f);
            lamp->setDirty();
        }
    }
    else if (lampLit && now >= lampOffTime)
    {
        lampLit = false;
        lamp->setValue (0.0f);
        lamp->setDirty();
    }
}

// The toolbar's regular work, in order: lamp, edit mark, menus, title. Requests from elsewhere are
// gathered in flags, so several changes between two calls cost one rebuild.
void VornakToolbar::idle()
{
    // The first call marks the toolbar and its placed controls for drawing once, whatever was
    // marked before.
    if (firstIdle)
    {
        firstIdle = false;
        setDirty (true);
        for (const auto& [tag, control] : controls)
            control->setDirty();
    }
    updateLamp();
    // The instrument's own threads (a program change, the map's walk) change the sound too.
    followEditMark();
    // A menu open on the screen stays as the user sees it; its entries act by their names.
    if (! isMenuOpen() && menusDirty.exchange (false, std::memory_order_relaxed))
    {
        // isMenuOpen is tested before the flag is taken, so while a menu is open the flag stays
        // set and the rebuild happens at a later call.
        rebuildPresetMenus();
        updateTitle();
    }
    if (titleDirty)
    {
        titleDirty = false;
        updateTitle();
    }
    updateBrowserSelection();
}

} // namespace vornix
