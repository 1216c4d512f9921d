#pragma once

#include "AParameterReceptor.h"
#include "AsyncBoxes.h"
#include "BankFile.h"
#include "CommandResult.h"
#include "EditorParameters.h"
#include "LearnMenuSupport.h"
#include "PresetTreeListener.h"
#include "SMToolbarSupport.h"
#include "StoreStatus.h"
#include "StoreStatusTexts.h"
#include "VornakPresetModifListener.h"
#include "vstgui.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vornix {

class ToolbarTextEdit;
class VornakGuiInterface;
class VornakInterface;

/**
    The strip at the top of the editor window (920 x 27) through which a musician reaches
    the preset library: the bank, sub-bank and preset names (renamed in place), the
    library's menus with their new, delete, save-as, import and export commands, previous
    and next, the MIDI lamp, and the settings (MIDI channel, polyphony, skin), the preset
    browser's window, the cable animation, the pages and the window's size, and MIDI learn
    with its configuration menu. Built from the toolkit's own controls, not from the widget
    tree.

    The preset title carries "* " while the sound differs from the preset it names (the
    instrument's edit mark: after a change or a morph, or a restored state that differs);
    the menus are built again after every change of the library, but never under the user's
    eyes: a menu open while another program changes the library stays open. A menu entry
    carries the command it stands for with the names of the entries it acts on, and acts on
    the library as it is when it is chosen, where those names stand then; a delete asks
    first, naming all that goes, and its answer acts only when the library still holds what
    the question named. Every command that cannot do what it says tells the user why in a
    box. Questions and messages never wait: their answers arrive later and find nothing once
    the toolbar is gone.

    In the "All" bank, which gathers the presets of every bank, a preset and its sub-bank
    are renamed where the preset is stored, as Save there saves it; the "All" bank itself
    has no name to change.

    User-interface thread only: the GUI interface calls its receptor and its
    preset-modified listener there, and the library tells it of changes there.
*/
class VornakToolbar : public CViewContainer,
                      public CControlListener,
                      public AParameterReceptor,
                      public PresetTreeListener,
                      public VornakPresetModifListener,
                      public SMToolbarSupport,
                      public LearnMenuSupportListener
{
public:
    static constexpr int width = 920;
    static constexpr int height = 27;

    /** Control tags: the library's commands, and the editor values they write (tagged
        with the index of the parameter they show or write). */
    enum Tag : long
    {
        kVoiceCount = param::kVoiceCount,
        kBankMenu = param::kBank,
        kSubBankMenu = param::kSubBank,
        kPresetMenu = param::kPreset,
        kMidiChannel = param::kMidiChannel,
        kSkin = editorParam::kSkin,
        kCableAnimation = editorParam::kCableAnimation,
        kShowTop = editorParam::kShowTop,
        kShowBottom = editorParam::kShowBottom,
        kShowAll = editorParam::kShowAll,
        kLarger = editorParam::kIncreaseHeight,
        kSmaller = editorParam::kDecreaseHeight,
        kSoundMap = editorParam::kToggleBrowser,
        kSave = 5000,
        kBankName = 5001,
        kSubBankName = 5002,
        kPresetName = 5003,
        kPrevious = 5006,
        kNext = 5007,
        kSaveAsMenu = 5009,
        kSaveAsSubBankMenu = 5010,
        kSaveAsPresetMenu = 5011,
        kMidiLamp = 5012,
        kImport = 5013,
        kExport = 5014
    };

    /** What a library menu's entry does (entries that open a sub-menu do nothing). */
    struct MenuCommand
    {
        enum Kind
        {
            none,
            selectPreset,
            newBank,
            newSubBank,
            newPreset,
            deleteBank,
            deleteSubBank,
            deletePreset,
            saveAs
        };

        MenuCommand() = default;
        MenuCommand (Kind what, int bankIndex = -1, int subBankIndex = -1, int presetIndex = -1)
            : kind (what), bank (bankIndex), subBank (subBankIndex), preset (presetIndex)
        {
        }

        Kind kind = none;
        /** Where the entries acted on stood when the menu was built; a level with a place
            and no name is a new entry at the end of its level. */
        int bank = -1;
        int subBank = -1;
        int preset = -1;
        /** The names of the entries acted on, found again when the command runs. */
        std::string bankName, subBankName, presetName;
        /** An entry of the "All" bank's menus. */
        bool inAllBank = false;
        /** The presets that a delete's question said would go. */
        int presetsAsked = 0;
    };

    /** rect in the editor's toolkit frame; background is the toolbar's picture. Both
        interfaces outlive the toolbar. */
    VornakToolbar (const CRect& rect, CFrame* frame, CBitmap* background, VornakInterface* instrument, VornakGuiInterface* gui);
    ~VornakToolbar() override;

    /** The editor's tick: the lamp, the menus and the title when they are due, and the
        browser's selection. */
    void idle();

    /** The command dispatcher of every control. */
    void valueChanged (CControl* control) override;

    // AParameterReceptor: the voice count and the MIDI channel shown by their menus; every
    // change of the browser's toggle opens or hides the preset browser's window.
    void parameterChanged (int index, float value) override;
    void setLearnState (float) override {}

    // VornakPresetModifListener
    void presetModified() override;
    void presetReloaded() override;

    // PresetTreeListener: the menus are built again at the next idle.
    void bankListChanged() override { menusDirty.store (true, std::memory_order_relaxed); }
    void subBankListChanged() override { menusDirty.store (true, std::memory_order_relaxed); }
    void presetListChanged() override { menusDirty.store (true, std::memory_order_relaxed); }

    // LearnMenuSupportListener
    void closeLearnWindow() override;

    /** A preset was loaded, or the sound restored, elsewhere (MIDI, the browser, a host's
        state): the title, its mark and the menus again at the next idle. */
    void refreshPresetDisplay();
    /** The library changed under the selection: the menus again at the next idle. */
    void rebuildMenusLater() { menusDirty.store (true, std::memory_order_relaxed); }
    /** Lights the page button of page n (2 and above: "Show All"). */
    void selectPageButton (int n);
    /** True while one of the names is being edited (the keys are the field's then). */
    bool isEditingName() const;

    //==============================================================================
    // What the toolbar shows, for its owner and its tests

    bool isModified() const noexcept { return modified; }
    CControl* getControl (long tag) const;
    COptionMenu* getBankMenu() const noexcept { return menus.bank; }
    COptionMenu* getSubBankMenu() const noexcept { return menus.subBank; }
    COptionMenu* getPresetMenu() const noexcept { return menus.preset; }
    COptionMenu* getSaveAsMenu() const noexcept { return menus.saveAs; }
    /** The command of a library menu's entry; none for an entry without one. */
    MenuCommand getMenuCommand (const COptionMenu* menu, long index) const;
    LearnMenuSupport& getLearnMenuSupport() noexcept { return learnMenu; }
    const AsyncBoxes& getBoxes() const noexcept { return boxes; }

private:
    struct Menus
    {
        /** Every menu built, with the toolbar's reference. */
        std::vector<COptionMenu*> built;
        std::map<const COptionMenu*, std::vector<MenuCommand>> commands;
        COptionMenu* bank = nullptr;
        COptionMenu* subBank = nullptr;
        COptionMenu* preset = nullptr;
        COptionMenu* saveAs = nullptr;
    };

    /** What the library's menus are built around: its groups of banks and the selection,
        with the entries that come to tick it. */
    struct MenuBuild
    {
        int bankCount = 0;
        /** The banks of the store: all but the last, the "All" bank. */
        int storedBanks = 0;
        int leadingFactoryBanks = 0;
        int userBanks = 0;
        int bank = -1, subBank = -1, preset = -1;
        long bankEntry = -1, subBankEntry = -1, presetEntry = -1;
    };

    /** One bank while its menus are built: its sub-bank menu, and the save-as one of a
        user's bank. */
    struct BankMenus
    {
        int index;
        bool user;
        std::string name;
        COptionMenu* subBanks;
        COptionMenu* saveAsSubBanks;
    };

    void createControls();
    template <typename Control>
    Control* place (Control* control, const char* tooltip);
    /** The bank menu and the save-as menu, each bank's menus within them. */
    void rebuildPresetMenus();
    MenuBuild surveyLibrary();
    /** A bank's sub-bank menus with their commands, entered in the bank menus. */
    void addBankMenus (int bank, MenuBuild& build);
    /** A sub-bank's preset menus with their commands, entered in the bank's menus. */
    void addSubBankMenus (const BankMenus& bank, int subBank, MenuBuild& build);
    /** Ticks the selection in its menus and shows the menus in the toolbar. */
    void showMenus (const MenuBuild& build);
    void releaseMenus();
    COptionMenu* makeMenu (long tag);
    void addCommand (COptionMenu* menu, const std::string& text, MenuCommand command);
    void addSubMenu (COptionMenu* menu, COptionMenu* subMenu, const std::string& text);
    void addSeparator (COptionMenu* menu);
    void showMenu (COptionMenu* menu);
    void updateTitle();

    void runMenuCommand (COptionMenu* menu);
    void runCommand (MenuCommand command);
    /** Finds the entries the command names where they stand in the library now (an entry
        that kept its name keeps its place); false, with the name of the first entry gone,
        when one is no longer there. */
    bool findAgain (MenuCommand& command, std::string& gone);
    /** Asks before a delete; the answer deletes what the library still holds under the
        command's names, as the question counted it. */
    void confirmDelete (MenuCommand command);
    /** The presets that a delete removes with what it names. */
    int countPresetsDeleted (const MenuCommand& command);
    void rename (long tag, const std::string& edited);
    /** Save; when the preset is gone from the library, asks whether to make it anew. */
    void save();
    /** The title's mark follows the instrument's. */
    void followEditMark();
    bool validateName (const std::string& name);
    void showRenameRefusal (const char* message);
    /** Tells the user, in one box titled for the command, why it did nothing or not all it
        should (result: what the instrument answered; name: what it acted on); nothing for a
        command that did what it says. */
    void report (LibraryCommand command, const CommandResult& result, const std::string& name);
    /** Asks for a bank file to import; the box tells why, when it did nothing. */
    void importBank();
    /** Exports what the export menu's entry names; the box tells why, when it did nothing. */
    void exportSelection (long entry);
    /** True while one of the library's menus is open on the screen. */
    bool isMenuOpen() const;

    /** A bank of the store (not the "All" bank, which gathers the others) that is the user's. */
    bool isStoredUserBank (int bank);
    void updateLamp();

    VornakInterface* instrument;
    VornakGuiInterface* gui;
    LearnMenuSupport learnMenu;
    CTooltipSupport* tooltips = nullptr;
    AsyncBoxes boxes;
    /** Lets an answer see whether the toolbar still exists. */
    std::shared_ptr<VornakToolbar*> self;

    /** Bank, sub-bank and preset: the names shown and their edits. */
    std::array<std::string, 3> names;
    std::array<ToolbarTextEdit*, 3> nameEdits {};
    std::map<long, CControl*> controls;
    Menus menus;

    bool modified = false;
    std::atomic<bool> menusDirty { false };
    bool titleDirty = false;
    bool firstIdle = true;
    bool lampLit = false;
    std::int64_t lampOffTime = 0;
};

} // namespace vornix
