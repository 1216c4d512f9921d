// The editor's toolbar on a real store in a data folder of the test's own: its controls and
// menus as a musician reads them, and every library command scripted through its widgets,
// with what stands on disk after each.

#include "CPresetBrowser.h"
#include "CPresetBrowserWindow.h"
#include "ControlManager.h"
#include "EditorParameters.h"
#include "PresetManager.h"
#include "CMapLookAndFeel.h"
#include "SharedObjects.h"
#include "StoreFolders.h"
#include "StoreStatusTexts.h"
#include "editor/support/ToolbarTestSupport.h"
#include "VornakInterface.h"
#include "support/Artefacts.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

namespace vornix::test {
namespace {

using T = VornakToolbar;

/** The entries of an open pop-up menu as it shows them to the user, read as its items
    describe themselves to assistive technologies: "-" for a separator, "name >" for an
    entry that opens a menu, "[x] " before a ticked entry. */
std::vector<std::string> shownEntries (juce::Component& menuWindow)
{
    std::vector<std::string> entries;
    for (juce::Component* item : menuWindow.getChildren())
    {
        juce::AccessibilityHandler* handler = item->getAccessibilityHandler();
        if (handler == nullptr)
            continue;
        if (handler->getRole() == juce::AccessibilityRole::ignored)
        {
            entries.emplace_back ("-");
            continue;
        }
        const juce::AccessibleState state = handler->getCurrentState();
        std::string text = handler->getTitle().toStdString();
        if (state.isExpandable())
            text += " >";
        entries.push_back ((state.isChecked() ? "[x] " : "") + text);
    }
    return entries;
}

/** Opens the sub-menu of the entry of that text in an open pop-up menu, as a screen reader
    does; false when there is no such entry. */
bool openSubMenu (juce::Component& menuWindow, const std::string& text)
{
    for (juce::Component* item : menuWindow.getChildren())
        if (juce::AccessibilityHandler* handler = item->getAccessibilityHandler();
            handler != nullptr && handler->getTitle().toStdString() == text)
            return handler->getActions().invoke (juce::AccessibilityActionType::showMenu);
    return false;
}

std::string tooltipOf (const CView& view)
{
    char text[256] = {};
    long size = 0;
    if (! view.getAttribute (kCViewTooltipAttribute, sizeof (text), text, size))
        return "";
    return text;
}

std::string kindOf (const CView* view)
{
    if (dynamic_cast<const ToolbarTextEdit*> (view) != nullptr)
        return "name";
    if (dynamic_cast<const COptionMenu*> (view) != nullptr)
        return "menu";
    if (dynamic_cast<const CKickButton*> (view) != nullptr)
        return "kick";
    if (dynamic_cast<const COnOffButton*> (view) != nullptr)
        return "on/off";
    if (dynamic_cast<const CMovieBitmap*> (view) != nullptr)
        return "lamp";
    return "?";
}

class Toolbar : public EditorWithToolbar
{
protected:
    /** The volume a preset's parameter file holds, or -1. */
    float volumeOnDisk (int bank, int subBank, int preset)
    {
        const std::string text = readBytes ("save\\P" + juce::String (bank) + "\\B" + juce::String (subBank) + "\\I"
                                            + juce::String (preset) + "\\Parametres");
        const std::string key = "VOLUME_GENERAL ";
        const auto at = text.find (key);
        return at == std::string::npos ? -1.0f : juce::String (text.substr (at + key.size(), 24)).getFloatValue();
    }

    /** The sound changes as a knob turn changes it. */
    void turnVolume (float value) { plugin().setParameterAutomated (param::kVolume, value); }

    /** The store as the folders and as the preset manager hold it, which must agree. */
    std::vector<std::string> tree()
    {
        const auto onDisk = diskTree();
        EXPECT_EQ (onDisk, memoryTree (store()));
        return onDisk;
    }

    /** Factory banks Alpha and Beta, user banks Mine and Yours. */
    void writeSeveralBanks()
    {
        writeStore ({ { "Alpha", true, { { "Pads", { "a1", "a2" } } } },
                      { "Beta", true, { { "Keys", { "b1" } } } },
                      { "Mine", false, { { "Leads", { "one", "three", "two" } }, { "Solo", { "s1" } } } },
                      { "Yours", false, { { "Bass", { "y1" } } } } });
    }
};

TEST_F (Toolbar, ControlsStandWhereTheyBelongWithTheirTipsAndEntries)
{
    writeStore ({ { "Mine", false, { { "Leads", { "one" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));

    struct Row
    {
        long tag;
        const char* kind;
        CRect rect;
        const char* tooltip;
    };
    const Row rows[] = {
        { T::kSave, "kick", CRect (3, 1, 34, 23), "Save" },
        { T::kSaveAsMenu, "menu", CRect (37, 1, 68, 23), "Save As..." },
        { T::kBankMenu, "menu", CRect (80, 3, 90, 20), "" },
        { T::kBankName, "name", CRect (90, 3, 169, 20), "Current Bank" },
        { T::kSubBankMenu, "menu", CRect (181, 3, 191, 20), "" },
        { T::kSubBankName, "name", CRect (191, 3, 270, 20), "Current Sub-bank" },
        { T::kPresetMenu, "menu", CRect (282, 3, 292, 20), "" },
        { T::kPresetName, "name", CRect (292, 3, 379, 20), "Current Preset" },
        { T::kPrevious, "kick", CRect (386, 3, 401, 12), "" },
        { T::kNext, "kick", CRect (386, 12, 401, 19), "" },
        { T::kImport, "kick", CRect (414, 1, 442, 23), "Import Bank" },
        { T::kExport, "menu", CRect (445, 1, 473, 23), "Export Bank/Subbank/Preset..." },
        { T::kMidiChannel, "menu", CRect (507, 3, 530, 20), "Midi Channel..." },
        { T::kMidiLamp, "lamp", CRect (537, 7, 547, 17), "" },
        { T::kVoiceCount, "menu", CRect (575, 3, 598, 20), "Polyphony..." },
        { T::kSkin, "menu", CRect (627, 3, 650, 20), "User Interface Skin..." },
        { T::kSoundMap, "on/off", CRect (662, 1, 699, 23), "Open/Close Sound Map Window" },
        { T::kCableAnimation, "on/off", CRect (706, 1, 730, 23), "Activate/Deactivate Patch Cable Animation" },
        { LearnMenuSupport::kLearnButtonTag, "on/off", CRect (735, 0, 769, 24), "Learn MIDI assignment" },
        { LearnMenuSupport::kMenuTag, "menu", CRect (769, 0, 781, 24), "MIDI assignment menu" },
        { T::kShowTop, "kick", CRect (786, 1, 823, 23), "Show Top (Synth Controls)" },
        { T::kShowBottom, "kick", CRect (824, 1, 861, 23), "Show Bottom (Sequencer and Keyboard)" },
        { T::kShowAll, "kick", CRect (861, 1, 898, 23), "Show All (Scroll with Mouse-Wheel)" },
        { T::kSmaller, "kick", CRect (899, 0, 918, 11), "Decrease Window Size" },
        { T::kLarger, "kick", CRect (899, 11, 918, 22), "Increase Window Size" },
    };

    // Every control of the toolbar, as the user finds it under the mouse.
    for (const Row& row : rows)
    {
        SCOPED_TRACE (row.tag);
        CPoint inside ((row.rect.left + row.rect.right) / 2, (row.rect.top + row.rect.bottom) / 2);
        auto* view = dynamic_cast<CControl*> (toolbar->getViewAt (inside, false));
        ASSERT_NE (nullptr, view);
        EXPECT_EQ (row.tag, view->getTag());
        EXPECT_EQ (row.kind, kindOf (view));
        CRect rect;
        view->getViewSize (rect);
        EXPECT_EQ (row.rect, rect);
        EXPECT_EQ (row.tooltip, tooltipOf (*view));
    }

    const std::pair<long, std::vector<std::string>> fixedMenus[] = {
        { T::kExport, { "Bank", "Subbank", "Preset" } },
        { T::kMidiChannel, { "All", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "11", "12", "13", "14", "15", "16" } },
        { T::kVoiceCount, { "1", "2", "3", "4", "5", "6", "7", "8", "16", "32" } },
        { T::kSkin, { "1", "2", "3" } },
    };
    for (const auto& [tag, entries] : fixedMenus)
        EXPECT_EQ (entries, entriesOf (dynamic_cast<COptionMenu*> (control (tag)))) << tag;

    // The names and the setting menus write in the small font, in green.
    for (long tag : { T::kBankName, T::kSubBankName, T::kPresetName, T::kMidiChannel, T::kVoiceCount, T::kSkin })
    {
        auto* display = dynamic_cast<CParamDisplay*> (control (tag));
        ASSERT_NE (nullptr, display);
        EXPECT_EQ (11, display->getFont()->getSize()) << tag;
        EXPECT_EQ ((CColor { 0, 255, 0, 255 }), display->getFontColor()) << tag;
    }
    EXPECT_EQ ("Mine", shownName (T::kBankName));
    EXPECT_EQ ("Leads", shownName (T::kSubBankName));
    EXPECT_EQ ("one", shownName (T::kPresetName));
}

TEST_F (Toolbar, MenusReadAsTheLibraryStandsWithNoneOneOrSeveralUserBanks)
{
    using Lines = std::vector<std::string>;
    struct Case
    {
        const char* what;
        std::vector<BankSpec> banks;
        int bank, subBank, preset;
        /** The bank, Save As, current sub-bank and current preset menus. */
        Lines bankMenu, saveAsMenu, subBankMenu, presetMenu;
        /** Other menus, by the path of entries that opens them. */
        std::vector<std::pair<Lines, Lines>> others;
    };
    const Case cases[] = {
        { "no user bank",
          { { "Alpha", true, { { "Pads", { "a1", "a2" } } } }, { "Beta", true, { { "Keys", { "b1" } } } } },
          0, 0, 0,
          { "[x] Alpha >", "Beta >", "-", "All >", "-", "New bank ..." },
          { "-", "New bank ..." },
          { "[x] Pads >" },
          { "[x] a1", "a2" },
          { { { "All" }, { "Pads >", "Keys >" } }, { { "All", "Keys" }, { "b1" } } } },
        { "one user bank",
          { { "Alpha", true, { { "Pads", { "a1", "a2" } } } }, { "Mine", false, { { "Leads", { "l1", "l2" } } } } },
          1, 0, 0,
          { "Alpha >", "-", "[x] Mine >", "-", "All >", "-", "New bank ..." },
          { "Mine >", "-", "New bank ..." },
          { "[x] Leads >", "-", "New subbank ..." },
          { "[x] l1", "l2", "-", "New preset ...", "-", "Delete preset \"l1\"" },
          { { { "Alpha" }, { "Pads >" } },
            { { "Alpha", "Pads" }, { "a1", "a2" } },
            { { "All", "Leads" }, { "l1", "l2" } } } },
        { "several user banks",
          { { "Alpha", true, { { "Pads", { "a1", "a2" } } } },
            { "Beta", true, { { "Keys", { "b1" } } } },
            { "Mine", false, { { "Leads", { "one", "three", "two" } }, { "Solo", { "s1" } } } },
            { "Yours", false, { { "Bass", { "y1" } } } } },
          2, 0, 1,
          { "Alpha >", "Beta >", "-", "[x] Mine >", "Yours >", "-", "All >", "-", "New bank ...", "-", "Delete bank \"Mine\"" },
          { "Mine >", "Yours >", "-", "New bank ..." },
          { "[x] Leads >", "Solo >", "-", "New subbank ...", "-", "Delete sub bank \"Leads\"" },
          { "one", "[x] three", "two", "-", "New preset ...", "-", "Delete preset \"three\"" },
          { { { "Mine", "Solo" }, { "s1", "-", "New preset ..." } },
            { { "Yours" }, { "Bass >", "-", "New subbank ..." } },
            { { "Yours", "Bass" }, { "y1", "-", "New preset ..." } },
            { { "All" }, { "Pads >", "Keys >", "Leads >", "Solo >", "Bass >" } },
            { { "All", "Leads" }, { "one", "three", "two" } } } },
        { "the All bank selected",
          { { "Alpha", true, { { "Pads", { "a1" } } } },
            { "Mine", false, { { "Leads", { "one", "two" } } } },
            { "Yours", false, { { "Bass", { "y1" } } } } },
          3, 1, 0,
          { "Alpha >", "-", "Mine >", "Yours >", "-", "[x] All >", "-", "New bank ..." },
          { "Mine >", "Yours >", "-", "New bank ..." },
          { "Pads >", "[x] Leads >", "Bass >" },
          { "[x] one", "two" },
          {} },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        dataRoot.deleteRecursively();
        dataRoot.createDirectory();
        writeStore (c.banks);
        ASSERT_NO_FATAL_FAILURE (openEditor (c.bank, c.subBank, c.preset));

        EXPECT_EQ (c.bankMenu, entriesOf (toolbar->getBankMenu()));
        EXPECT_EQ (c.saveAsMenu, entriesOf (toolbar->getSaveAsMenu()));
        EXPECT_EQ (c.subBankMenu, entriesOf (toolbar->getSubBankMenu()));
        EXPECT_EQ (c.presetMenu, entriesOf (toolbar->getPresetMenu()));
        for (const auto& [path, entries] : c.others)
        {
            COptionMenu* menu = toolbar->getBankMenu();
            for (const std::string& step : path)
                menu = subMenuOf (menu, step);
            EXPECT_EQ (entries, entriesOf (menu)) << path.back();
        }
        // The Save As menu's trees mirror the user banks' without their delete entries.
        if (c.bank == 2)
        {
            COptionMenu* mine = subMenuOf (toolbar->getSaveAsMenu(), "Mine");
            EXPECT_EQ ((Lines { "Leads >", "Solo >", "-", "New subbank ..." }), entriesOf (mine));
            EXPECT_EQ ((Lines { "one", "three", "two", "-", "New preset ..." }), entriesOf (subMenuOf (mine, "Leads")));
        }
        // The three selection menus are the ones the toolbar shows.
        EXPECT_EQ (toolbar->getSubBankMenu(), toolbar->getViewAt (CPoint (186, 10), false));
        EXPECT_EQ (toolbar->getPresetMenu(), toolbar->getViewAt (CPoint (287, 10), false));
        vornix.reset();
        ASSERT_EQ (nullptr, SharedObjects::getPresetStore());
    }
}

TEST_F (Toolbar, RenamingInPlaceRenamesOnDiskOrSaysWhyNot)
{
    writeStore ({ { "Fac", true, { { "X", { "x1" } } } }, { "Mine", false, { { "Leads", { "one", "three", "two" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (1, 0, 0));

    typeName (T::kPresetName, "Lead_1");
    EXPECT_EQ ((std::vector<std::string> { "P0 Fac FACTORY", "P0 B0 X", "P0 B0 I0 x1", "P1 Mine USER", "P1 B0 Leads",
                                           "P1 B0 I0 Lead_1", "P1 B0 I1 three", "P1 B0 I2 two" }),
               tree());
    EXPECT_EQ ("Lead_1", shownName (T::kPresetName));
    EXPECT_FLOAT_EQ (volumeOf (1), volumeOnDisk (1, 0, 0)) << "the renamed preset keeps its sound";
    typeName (T::kSubBankName, "Solos");
    typeName (T::kBankName, "Ours");
    EXPECT_EQ ((std::vector<std::string> { "P0 Fac FACTORY", "P0 B0 X", "P0 B0 I0 x1", "P1 Ours USER", "P1 B0 Solos",
                                           "P1 B0 I0 Lead_1", "P1 B0 I1 three", "P1 B0 I2 two" }),
               tree());
    tick();
    EXPECT_EQ ((std::vector<std::string> { "Fac >", "-", "[x] Ours >", "-", "All >", "-", "New bank ..." }),
               entriesOf (toolbar->getBankMenu()))
        << "the menus follow the new names";

    // Refused names leave everything as it was and say why (a name too long says nothing).
    const auto before = tree();
    struct Refusal
    {
        long field;
        std::string name;
        const char* message;
    };
    const Refusal refusals[] = {
        { T::kPresetName, "Lead 1", "This name contains invalid characters" },
        { T::kPresetName, "Lead/1", "This name contains invalid characters" },
        { T::kPresetName, "", "This name contains invalid characters" },
        { T::kPresetName, "three", "This name is already taken. Please choose another one." },
        { T::kBankName, "Fac", "This name is already taken. Please choose another one." },
        { T::kPresetName, std::string (32, 'n'), nullptr },
    };
    for (const Refusal& refusal : refusals)
    {
        SCOPED_TRACE (refusal.name);
        typeName (refusal.field, refusal.name);
        if (refusal.message != nullptr)
        {
            ASSERT_TRUE (waitForBoxes (1));
            EXPECT_EQ (std::string ("Unable to rename | ") + refusal.message + " | OK", boxText (*openBoxes().back()));
            answer (1);
        }
        EXPECT_TRUE (openBoxes().empty());
        EXPECT_EQ (before, tree());
        EXPECT_EQ ("Lead_1", shownName (T::kPresetName)) << "the field shows the name again";
    }
    // 31 characters are a name; leaving a field unchanged is no rename at all.
    typeName (T::kPresetName, std::string (31, 'n'));
    EXPECT_EQ ("P1 B0 I0 " + std::string (31, 'n'), tree()[5]);
    typeName (T::kPresetName, std::string (31, 'n'));
    EXPECT_TRUE (runQueuedMessages()) << "the window's messages stopped";
    EXPECT_TRUE (openBoxes().empty());

    // A factory preset keeps its name.
    ASSERT_TRUE (choose (toolbar->getBankMenu(), { "Fac", "X", "x1" }));
    tick();
    typeName (T::kPresetName, "Mine");
    ASSERT_TRUE (waitForBoxes (1));
    EXPECT_EQ ("Unable to rename | You cannot rename factory presets | OK", boxText (*openBoxes().back()));
    answer (1);
    EXPECT_EQ ("P0 B0 I0 x1", tree()[2]);
}

TEST_F (Toolbar, SavingNewAndDeletingThroughTheWidgetsEndOnDisk)
{
    writeStore ({ { "Fac", true, { { "X", { "x1" } } } }, { "Mine", false, { { "Leads", { "one", "two" } } } },
                  { "Yours", false, { { "Bass", { "y1" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (1, 0, 0));
    const std::vector<std::string> factory = { "P0 Fac FACTORY", "P0 B0 X", "P0 B0 I0 x1" };
    const std::vector<std::string> yours = { "Yours USER", "B0 Bass", "B0 I0 y1" };
    const auto withYoursAt = [&] (std::vector<std::string> lines, int bank) {
        for (const std::string& line : yours)
            lines.push_back ("P" + std::to_string (bank) + " " + line);
        return lines;
    };

    // Save onto the selected preset: the mark comes with the change and goes with the save.
    turnVolume (0.5f);
    EXPECT_EQ ("* one", shownName (T::kPresetName));
    click (CRect (3, 1, 34, 23));
    tick();
    EXPECT_EQ ("one", shownName (T::kPresetName));
    EXPECT_FLOAT_EQ (0.5f, volumeOnDisk (1, 0, 0));

    // Save as a new preset of the sub-bank, from the Save As menu.
    turnVolume (0.7f);
    ASSERT_TRUE (choose (toolbar->getSaveAsMenu(), { "Mine", "Leads", "New preset ..." }));
    tick();
    auto expected = factory;
    for (const char* line : { "P1 Mine USER", "P1 B0 Leads", "P1 B0 I0 Default0", "P1 B0 I1 one", "P1 B0 I2 two" })
        expected.push_back (line);
    EXPECT_EQ (withYoursAt (expected, 2), tree());
    EXPECT_EQ ("Default0", shownName (T::kPresetName));
    EXPECT_FLOAT_EQ (0.7f, volumeOnDisk (1, 0, 0));
    EXPECT_FLOAT_EQ (0.5f, volumeOnDisk (1, 0, 1)) << "the preset saved before is left alone";

    // Save as the preset selected: it takes the sound, nothing else changes.
    turnVolume (0.3f);
    ASSERT_TRUE (choose (toolbar->getSaveAsMenu(), { "Mine", "Leads", "Default0" }));
    tick();
    EXPECT_EQ (withYoursAt (expected, 2), tree());
    EXPECT_FLOAT_EQ (0.3f, volumeOnDisk (1, 0, 0));

    // A new preset from the preset menu, then deleted: "No" keeps it, "Yes" deletes it.
    ASSERT_TRUE (choose (toolbar->getPresetMenu(), { "New preset ..." }));
    tick();
    EXPECT_EQ ("Default1", shownName (T::kPresetName));
    EXPECT_EQ ("P1 B0 I1 Default1", tree()[6]);
    ASSERT_TRUE (choose (toolbar->getPresetMenu(), { "Delete preset \"Default1\"" }));
    ASSERT_TRUE (waitForBoxes (1));
    EXPECT_EQ ("Delete preset \"Default1\" | Delete the preset \"Default1\"? | Yes, No", boxText (*openBoxes().back()));
    EXPECT_EQ ("P1 B0 I1 Default1", tree()[6]) << "nothing goes before the answer";
    answer (0);
    EXPECT_EQ ("P1 B0 I1 Default1", tree()[6]);
    ASSERT_TRUE (choose (toolbar->getPresetMenu(), { "Delete preset \"Default1\"" }));
    ASSERT_TRUE (waitForBoxes (1));
    answer (1);
    EXPECT_EQ (withYoursAt (expected, 2), tree());
    EXPECT_EQ ("Default0", shownName (T::kPresetName)) << "the sub-bank's first preset is selected";

    // A new sub-bank holds the sound; deleting it (after its question) leaves Leads.
    turnVolume (0.9f);
    ASSERT_TRUE (choose (toolbar->getSubBankMenu(), { "New subbank ..." }));
    tick();
    const auto withNewSubBank = tree();
    EXPECT_EQ (expected.size() + yours.size() + 2, withNewSubBank.size());
    EXPECT_EQ ("P1 B0 Default0", withNewSubBank[4]);
    EXPECT_EQ ("Default0", shownName (T::kSubBankName));
    EXPECT_FLOAT_EQ (0.9f, volumeOnDisk (1, 0, plugin().getCurrentPreset()));
    tick();
    ASSERT_TRUE (choose (toolbar->getSubBankMenu(), { "Delete sub bank \"Default0\"" }));
    ASSERT_TRUE (waitForBoxes (1));
    EXPECT_EQ ("Delete sub bank \"Default0\" | Delete the sub-bank \"Default0\" and its 1 preset? | Yes, No",
               boxText (*openBoxes().back()));
    answer (1);
    EXPECT_EQ (withYoursAt (expected, 2), tree());
    EXPECT_EQ ("Leads", shownName (T::kSubBankName));

    // A new bank, then deleted after its question.
    ASSERT_TRUE (choose (toolbar->getBankMenu(), { "New bank ..." }));
    tick();
    const auto withNewBank = tree();
    ASSERT_GT (withNewBank.size(), expected.size() + yours.size());
    EXPECT_EQ ("P1 Default0 USER", withNewBank[3]) << "user banks stand in name order";
    EXPECT_EQ ("Default0", shownName (T::kBankName));
    ASSERT_TRUE (choose (toolbar->getBankMenu(), { "Delete bank \"Default0\"" }));
    ASSERT_TRUE (waitForBoxes (1));
    EXPECT_EQ ("Delete bank \"Default0\" | Delete the bank \"Default0\" and its 1 preset? | Yes, No", boxText (*openBoxes().back()));
    answer (1);
    EXPECT_EQ (withYoursAt (expected, 2), tree());
}

TEST_F (Toolbar, ANewPresetInAFullSubBankSaysWhyAndStoresNothing)
{
    // A sub-bank that holds as many presets as preset ids can number, in name order.
    std::vector<std::string> presets;
    for (int p = 0; p < maxEntries; ++p)
        presets.push_back (juce::String (p).paddedLeft ('0', 3).toStdString());
    writeStore ({ { "Mine", false, { { "Full", presets }, { "Leads", { "one" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
    turnVolume (0.5f);
    tick();
    const auto before = tree();
    ASSERT_EQ (4u + presets.size(), before.size());

    // The menus are built again after each command: each is taken as it stands.
    using MenuOf = COptionMenu* (VornakToolbar::*)() const noexcept;
    // Each box is titled for its command: the preset menu's makes a preset, the Save As
    // menu's saves the sound.
    struct Entry
    {
        MenuOf menuOf;
        std::vector<std::string> path;
        const char* title;
    };
    const Entry entries[] = { { &T::getPresetMenu, { "New preset ..." }, "Unable to create the preset" },
                              { &T::getSaveAsMenu, { "Mine", "Full", "New preset ..." }, "Unable to save" } };
    for (const auto& [menuOf, path, title] : entries)
    {
        SCOPED_TRACE (path.front());
        ASSERT_TRUE (choose ((toolbar->*menuOf)(), path));
        ASSERT_TRUE (waitForBoxes (1)) << "the entry did nothing and said nothing";
        EXPECT_EQ (std::string (title) + " | The library cannot hold another entry there: nothing was added. | OK",
                   boxText (*openBoxes().back()));
        answer (1);
        EXPECT_EQ (before, tree());
        EXPECT_TRUE (toolbar->isModified()) << "the sound is stored nowhere, and the title's mark says so";
        tick();
    }
}

TEST (ToolbarStatusTexts, EachAnswerOfTheLibrarySaysItsOwnWhy)
{
    // The toolbar's boxes take their words from this table, formatting each with the name of
    // what the command acted on.
    std::map<std::string, StoreStatus> said;
    for (const StoreStatus status : allStoreStatuses)
    {
        SCOPED_TRACE ("status " + std::to_string (statusCode (status)));
        const char* text = storeStatusText (status);
        if (status == StoreStatus::ok)
        {
            EXPECT_EQ (nullptr, text) << "a command that did what it says needs no box";
            continue;
        }
        ASSERT_NE (nullptr, text) << "a failure the toolbar has no word for";
        const std::string format = text;
        EXPECT_FALSE (format.empty());
        for (std::size_t at = format.find ('%'); at != std::string::npos; at = format.find ('%', at + 1))
            EXPECT_EQ ("%s", format.substr (at, 2)) << "the name is the one thing a text takes: " << format;
        EXPECT_LE (std::count (format.begin(), format.end(), '%'), 1) << format;

        const auto [first, own] = said.emplace (format, status);
        EXPECT_TRUE (own) << "says what status " << statusCode (first->second) << " says: " << format;
    }
}

TEST (ToolbarStatusTexts, ACommandThatCouldNotUndoItsEarlierStepsSaysItChangedTheEntryOnlyInPart)
{
    const juce::File folder ("/data/Quarvel/Vornix2/save/P0/B0/I0");
    const juce::String undone = " What was changed before that step could not be undone: the library now shows what its folders hold.";
    const std::pair<int, juce::String> cases[] = {
        { ENOSPC, "The disk is full (No space left on device)." },
        { 0, "The library's files could not be written." },
    };
    for (const auto& [error, reason] : cases)
    {
        CommandResult result;
        result.store = StoreStatus::partlyDone;
        result.error = error;
        result.concerned = folder;
        const BoxWords words = commandFailureWords (LibraryCommand::rename, result, "S00");
        EXPECT_EQ (juce::String ("Unable to rename"), words.title);
        EXPECT_EQ ("\"S00\" was changed only in part in\n" + folder.getFullPathName() + "\n\n" + reason + undone, words.message);
    }
}

TEST_F (Toolbar, EntriesUnderAnotherBankChangeThatBankOnly)
{
    using Lines = std::vector<std::string>;
    struct Case
    {
        /** In the Save As menu, else in the bank menu. */
        bool saveAs;
        Lines path;
        /** The tree of the bank Yours after the entry, the others' unchanged. */
        Lines yours;
    };
    const Case cases[] = {
        { false, { "Yours", "New subbank ..." },
          { "P3 Yours USER", "P3 B0 Bass", "P3 B0 I0 y1", "P3 B1 Default0", "P3 B1 I0 Default0" } },
        { false, { "Yours", "Bass", "New preset ..." }, { "P3 Yours USER", "P3 B0 Bass", "P3 B0 I0 Default0", "P3 B0 I1 y1" } },
        { true, { "Yours", "New subbank ..." },
          { "P3 Yours USER", "P3 B0 Bass", "P3 B0 I0 y1", "P3 B1 Default0", "P3 B1 I0 Default0" } },
        { true, { "Yours", "Bass", "New preset ..." }, { "P3 Yours USER", "P3 B0 Bass", "P3 B0 I0 Default0", "P3 B0 I1 y1" } },
        { true, { "Yours", "Bass", "y1" }, { "P3 Yours USER", "P3 B0 Bass", "P3 B0 I0 Default0", "P3 B0 I1 y1" } },
    };
    const auto split = [] (const Lines& tree) {
        std::pair<Lines, Lines> parts;
        for (const std::string& line : tree)
            (line.rfind ("P3 ", 0) == 0 ? parts.second : parts.first).push_back (line);
        return parts;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (std::string (c.saveAs ? "Save As" : "Bank") + " > " + c.path.front() + " > " + c.path[1]
                      + (c.path.size() > 2 ? " > " + c.path[2] : ""));
        dataRoot.deleteRecursively();
        dataRoot.createDirectory();
        writeSeveralBanks();
        ASSERT_NO_FATAL_FAILURE (openEditor (2, 0, 1));
        const Lines others = split (tree()).first;
        ASSERT_TRUE (choose (c.saveAs ? toolbar->getSaveAsMenu() : toolbar->getBankMenu(), c.path));
        tick();
        const auto [othersAfter, yours] = split (tree());
        EXPECT_EQ (others, othersAfter) << "only the bank the entry stands under changes";
        EXPECT_EQ (c.yours, yours);
        vornix.reset();
    }
}

TEST_F (Toolbar, ADeleteAnsweredAfterTheLibraryChangedDeletesWhatItNamedOrSaysWhyNot)
{
    using Lines = std::vector<std::string>;
    writeStore ({ { "Mine", false, { { "Leads", { "one", "two" } }, { "Solo", { "s1", "s2" } } } },
                  { "Yours", false, { { "Bass", { "y1" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 1));
    ASSERT_TRUE (choose (toolbar->getPresetMenu(), { "Delete preset \"two\"" }));
    ASSERT_TRUE (waitForBoxes (1));
    // While the question waits, the library changes: another preset now stands where "two"
    // stood, and "two" stands first. The answer deletes "two" where it stands.
    plugin().selectBankSubBankPreset (0, 0, 0);
    typeName (T::kPresetName, "zed");
    ASSERT_EQ ("P0 B0 I0 two", tree()[2]);
    answer (1);
    EXPECT_EQ ((Lines { "P0 Mine USER", "P0 B0 Leads", "P0 B0 I0 zed", "P0 B1 Solo", "P0 B1 I0 s1", "P0 B1 I1 s2", "P1 Yours USER",
                        "P1 B0 Bass", "P1 B0 I0 y1" }),
               tree());
    EXPECT_TRUE (openBoxes().empty());

    // A delete of what another name has by the answer deletes nothing, and says why.
    tick();
    ASSERT_TRUE (choose (toolbar->getBankMenu(), { "Mine", "Solo", "s2" }));
    tick();
    ASSERT_TRUE (choose (toolbar->getPresetMenu(), { "Delete preset \"s2\"" }));
    ASSERT_TRUE (waitForBoxes (1));
    ASSERT_EQ (StoreStatus::ok, store().renamePreset ("s3", 0, 1, 1));
    const auto renamed = tree();
    answer (1);
    ASSERT_TRUE (waitForBoxes (1));
    EXPECT_EQ ("Unable to delete | \"s2\" is no longer in the library: another program may have deleted or renamed it. | OK",
               boxText (*openBoxes().back()));
    answer (1);
    EXPECT_EQ (renamed, tree());

    // A sub-bank that holds more presets by the answer than its question counted stays.
    tick();
    ASSERT_TRUE (choose (toolbar->getSubBankMenu(), { "Delete sub bank \"Solo\"" }));
    ASSERT_TRUE (waitForBoxes (1));
    EXPECT_EQ ("Delete sub bank \"Solo\" | Delete the sub-bank \"Solo\" and its 2 presets? | Yes, No", boxText (*openBoxes().back()));
    std::string added;
    ASSERT_EQ (StoreStatus::ok, store().newPreset (added, 0, 1));
    const auto grown = tree();
    answer (1);
    ASSERT_TRUE (waitForBoxes (1));
    EXPECT_EQ ("Unable to delete | \"Solo\" changed while the question was open (another program changed the library): nothing was "
               "deleted. | OK",
               boxText (*openBoxes().back()));
    answer (1);
    EXPECT_EQ (grown, tree());

    // The window closes while a question waits: the answer finds nobody.
    tick();
    ASSERT_TRUE (choose (toolbar->getBankMenu(), { "Delete bank \"Mine\"" }));
    ASSERT_TRUE (waitForBoxes (1));
    editor().close();
    EXPECT_TRUE (waitForBoxes (0));
    EXPECT_EQ (grown, tree());
}

TEST_F (Toolbar, ANewPresetRefusedOnTheLibraryReadAgainLeavesTheToolbarShowingWhatItsFoldersHold)
{
    using Lines = std::vector<std::string>;
    writeStore ({ { "Mine", false, { { "Leads", { "one", "two" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 1));
    ASSERT_EQ ("two", shownName (T::kPresetName));

    // Another program deleted "one", and its signal never came: "two" stands first now. Where
    // the library would put a new preset of Leads, a folder of notes stands, which is no
    // preset. The command finds its lists behind the folders, reads them again, and is
    // refused by that folder.
    ASSERT_TRUE (file ("save/P0/B0/I0").deleteRecursively());
    ASSERT_TRUE (file ("save/P0/B0/I1").moveFileTo (file ("save/P0/B0/I0")));
    writeBytes ("save/P0/B0/I1/notes.txt", "not a preset\n");
    ASSERT_EQ ((Lines { "P0 Mine USER", "P0 B0 Leads", "P0 B0 I0 one", "P0 B0 I1 two" }), memoryTree (store()));
    ASSERT_TRUE (choose (toolbar->getPresetMenu(), { "New preset ..." }));
    ASSERT_TRUE (waitForBoxes (1));
    CommandResult inTheWay;
    inTheWay.store = StoreStatus::inTheWay;
    inTheWay.concerned = file ("save/P0/B0");
    inTheWay.standing = file ("save/P0/B0/I1");
    const BoxWords words = commandFailureWords (LibraryCommand::newPreset, inTheWay, "Leads");
    EXPECT_EQ ((words.title + " | " + words.message + " | OK").toStdString(), boxText (*openBoxes().back()));
    answer (1);

    // As the box says, the library shows what its folders hold: its menus, and the fields
    // and the selection of the preset loaded, which stands first now.
    tick();
    EXPECT_EQ ((Lines { "P0 Mine USER", "P0 B0 Leads", "P0 B0 I0 two" }), tree());
    EXPECT_EQ ((Lines { "[x] two", "-", "New preset ..." }), entriesOf (toolbar->getPresetMenu()));
    EXPECT_EQ ("two", shownName (T::kPresetName));
    EXPECT_EQ (0, plugin().getCurrentPreset());
    EXPECT_EQ ("not a preset\n", readBytes ("save/P0/B0/I1/notes.txt"));
}

TEST_F (Toolbar, ADeleteAsksNamingAllThatGoes)
{
    std::vector<std::string> warm, cold;
    for (int i = 0; i < 20; ++i)
        warm.push_back ("w" + std::to_string (i));
    for (int i = 0; i < 4; ++i)
        cold.push_back ("c" + std::to_string (i));
    writeStore ({ { "Fac", true, { { "X", { "x1" } } } },
                  { "Mine", false, { { "Leads", { "one", "two" } }, { "Solo", { "s1" } } } },
                  { "Pads", false, { { "Warm", warm }, { "Cold", cold } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (2, 0, 3));
    const auto stored = tree();

    struct Case
    {
        std::vector<std::string> selection;
        COptionMenu* (VornakToolbar::*menu)() const noexcept;
        const char* entry;
        const char* box;
    };
    const Case cases[] = {
        { { "Pads", "Warm", "w3" }, &T::getBankMenu, "Delete bank \"Pads\"",
          "Delete bank \"Pads\" | Delete the bank \"Pads\" and its 24 presets? | Yes, No" },
        { { "Pads", "Warm", "w3" }, &T::getSubBankMenu, "Delete sub bank \"Warm\"",
          "Delete sub bank \"Warm\" | Delete the sub-bank \"Warm\" and its 20 presets? | Yes, No" },
        { { "Pads", "Warm", "w3" }, &T::getPresetMenu, "Delete preset \"w3\"",
          "Delete preset \"w3\" | Delete the preset \"w3\"? | Yes, No" },
        { { "Mine", "Solo", "s1" }, &T::getSubBankMenu, "Delete sub bank \"Solo\"",
          "Delete sub bank \"Solo\" | Delete the sub-bank \"Solo\" and its 1 preset? | Yes, No" },
        { { "Mine", "Leads", "two" }, &T::getBankMenu, "Delete bank \"Mine\"",
          "Delete bank \"Mine\" | Delete the bank \"Mine\" and its 3 presets? | Yes, No" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.entry);
        ASSERT_TRUE (choose (toolbar->getBankMenu(), c.selection));
        tick();
        ASSERT_TRUE (choose ((toolbar->*c.menu)(), { c.entry }));
        ASSERT_TRUE (waitForBoxes (1));
        EXPECT_EQ (c.box, boxText (*openBoxes().back()));
        answer (0);
        EXPECT_EQ (stored, tree()) << "No deletes nothing";
    }
}

TEST_F (Toolbar, NamesWiderThanTheirFieldsReadFromTheirFirstCharacter)
{
    // A first start's sub-bank name, and a preset name of 31 characters.
    writeStore ({ { "Mine", false, { { "Default_SubBank", { "Default_Preset_With_Long_Name_1", "Pad" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
    juce::Component& window = showEditorWindow();

    // The names that do not fit end in an ellipsis inside their fields (their starts are
    // the drawing context's to keep); the short one is whole. They are read once the
    // screen shows all three.
    const std::pair<long, bool> fields[] = { { T::kBankName, false }, { T::kSubBankName, true }, { T::kPresetName, true } };
    const auto nameIn = [this] (const juce::Image& picture, long tag) {
        CRect field;
        control (tag)->getViewSize (field);
        return std::pair { field, textEnd (picture, { field.left, field.top, field.width(), field.height() },
                                           [] (juce::Colour c) { return c.getGreen() > 120 && c.getRed() < 100; }) };
    };
    juce::Image toolbarPicture;
    EXPECT_TRUE (waitUntil ([&] {
        toolbarPicture = display.takeScreenshot (window.getScreenBounds().withHeight (VornakToolbar::height));
        return std::all_of (std::begin (fields), std::end (fields), [&] (const auto& f) {
            const auto [field, text] = nameIn (toolbarPicture, f.first);
            return text.first > field.left;
        });
    }, [this] { runRound(); })) << "the names are not drawn";
    saveArtefact (toolbarPicture, "toolbar-long-names.png");

    for (const auto& [tag, cut] : fields)
    {
        const auto [field, text] = nameIn (toolbarPicture, tag);
        EXPECT_EQ (cut, text.second) << tag;
        EXPECT_LE (text.first, field.right) << tag;
    }
}

/** Where a box's icon is in its picture: the pixels of strong colour (the box's ground, its
    text and its buttons are greys). */
juce::Rectangle<int> iconArea (const juce::Image& box)
{
    juce::Rectangle<int> area;
    for (int y = 0; y < box.getHeight(); ++y)
        for (int x = 0; x < box.getWidth(); ++x)
            if (const juce::Colour c = box.getPixelAt (x, y); c.getSaturation() > 0.4f && c.getBrightness() > 0.25f)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({ x, y, 1, 1 });
    return area;
}

TEST_F (Toolbar, TheBoxesIconsStandWholeInsideThem)
{
    writeStore ({ { "Mine", false, { { "Leads", { "one", "two" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
    showEditorWindow();
    auto* learnMenu = dynamic_cast<COptionMenu*> (toolbar->getViewAt (CPoint (775, 12), false));
    ASSERT_NE (nullptr, learnMenu);

    // The question makes the only configuration, which the information then keeps.
    const struct
    {
        COptionMenu* menu;
        const char* entry;
        juce::MessageBoxIconType icon;
        int answer;
        const char* artefact;
    } boxes[] = {
        { toolbar->getPresetMenu(), "Delete preset \"one\"", juce::MessageBoxIconType::WarningIcon, 0, "toolbar-box-warning.png" },
        { learnMenu, "New Config", juce::MessageBoxIconType::QuestionIcon, 1, "toolbar-box-question.png" },
        { learnMenu, "Delete Current Config", juce::MessageBoxIconType::InfoIcon, 1, "toolbar-box-information.png" },
    };
    for (const auto& shown : boxes)
    {
        SCOPED_TRACE (shown.artefact);
        ASSERT_TRUE (choose (shown.menu, { shown.entry }));
        ASSERT_TRUE (waitForBoxes (1));
        juce::AlertWindow& box = *openBoxes().back();
        EXPECT_EQ (shown.icon, box.getAlertType());
        // Its picture on the screen, once the window manager shows it where JUCE has it.
        EXPECT_TRUE (runUntil ([&] { return isSettled (display, box); })) << "the box is " << describeShown (display, box) << " on the screen";
        saveArtefact (screenAsDrawn().getClippedImage (box.getScreenBounds().expanded (30)), shown.artefact);

        // The icon stands whole at its size in the box, left of the text.
        const juce::Image picture = box.createComponentSnapshot (box.getLocalBounds());
        const juce::Rectangle<int> icon = iconArea (picture);
        EXPECT_NEAR (CMapLookAndFeel::alertIconSize, icon.getWidth(), 2) << icon.toString();
        EXPECT_NEAR (CMapLookAndFeel::alertIconSize, icon.getHeight(), 2) << icon.toString();
        EXPECT_TRUE (picture.getBounds().reduced (4).contains (icon)) << icon.toString() << " in " << picture.getBounds().toString();
        EXPECT_LE (icon.getRight(), 90) << "the icon keeps to its strip left of the text";
        answer (shown.answer);
    }
}

TEST_F (Toolbar, OpenedMenusTickTheSelectionAndNothingElse)
{
    writeStore ({ { "Fac", true, { { "X", { "x1", "x2" } } } },
                  { "Mine", false, { { "Leads", { "one", "two", "three" } }, { "Solo", { "s1", "s2" } } } },
                  { "Yours", false, { { "Bass", { "y1", "y2" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (1, 1, 1));
    juce::Component& window = showEditorWindow();
    using Lines = std::vector<std::string>;

    // Configurations B and A made with "New Config": the menu's value is then that
    // command's entry, and A is current.
    ControlManager& controls = plugin().getControlManager();
    auto* learnMenu = dynamic_cast<COptionMenu*> (toolbar->getViewAt (CPoint (775, 12), false));
    ASSERT_NE (nullptr, learnMenu);
    for (const char* name : { "B", "A" })
    {
        ASSERT_TRUE (choose (learnMenu, { "New Config" }));
        ASSERT_TRUE (waitForBoxes (1));
        openBoxes().back()->getTextEditor ("configName")->setText (name);
        answer (1);
    }
    ASSERT_EQ (juce::String ("A"), controls.getCurrentMap()->getName());
    ASSERT_EQ (juce::StringArray ({ "A", "B" }), controls.getConfigurationNames());
    const Lines learnEntries = { "New Config", "Save Config As", "Delete Current Config", "-", "[x] A", "B" };
    const auto stored = tree();
    const auto pump = [this] { runRound(); };

    const Lines mine = { "Leads >", "[x] Solo >", "-", "New subbank ...", "-", "Delete sub bank \"Solo\"" };
    const Lines solo = { "s1", "[x] s2", "-", "New preset ...", "-", "Delete preset \"s2\"" };
    // The menus by a point of theirs on the toolbar.
    const CPoint bankMenu (85, 11), subBankMenu (186, 11), presetMenu (287, 11), saveAsMenu (52, 12), configMenu (775, 12);
    const struct
    {
        const char* what;
        CPoint control;
        Lines path;
        Lines shown;
    } cases[] = {
        { "the banks", bankMenu, {}, { "Fac >", "-", "[x] Mine >", "Yours >", "-", "All >", "-", "New bank ...", "-", "Delete bank \"Mine\"" } },
        { "a factory bank", bankMenu, { "Fac" }, { "X >" } },
        { "a factory sub-bank", bankMenu, { "Fac", "X" }, { "x1", "x2" } },
        { "the current bank", bankMenu, { "Mine" }, mine },
        { "another sub-bank of the current bank", bankMenu, { "Mine", "Leads" }, { "one", "two", "three", "-", "New preset ..." } },
        { "the current sub-bank", bankMenu, { "Mine", "Solo" }, solo },
        { "the other user bank", bankMenu, { "Yours" }, { "Bass >", "-", "New subbank ..." } },
        { "its sub-bank", bankMenu, { "Yours", "Bass" }, { "y1", "y2", "-", "New preset ..." } },
        { "the All bank", bankMenu, { "All" }, { "X >", "Leads >", "Solo >", "Bass >" } },
        { "the All bank's copy of the current sub-bank", bankMenu, { "All", "Solo" }, { "s1", "s2" } },
        { "the sub-bank menu", subBankMenu, {}, mine },
        { "the preset menu", presetMenu, {}, solo },
        { "Save As", saveAsMenu, {}, { "Mine >", "Yours >", "-", "New bank ..." } },
        { "Save As into the current sub-bank", saveAsMenu, { "Mine", "Solo" }, { "s1", "s2", "-", "New preset ..." } },
        { "the MIDI configurations", configMenu, {}, learnEntries },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A menu stays open while a window of the process has the keyboard focus, as the
        // window a user clicks in has.
        window.toFront (true);
        ASSERT_TRUE (waitUntil ([&] { return window.getPeer()->isFocused(); }, pump)) << "the window never took the focus";
        auto* control = dynamic_cast<COptionMenu*> (toolbar->getViewAt (c.control, false));
        ASSERT_NE (nullptr, control);
        // Opened as a click on it opens it: its pop-up on the screen.
        control->takeFocus();
        ASSERT_TRUE (waitUntil ([] { return newestMenuWindow() != nullptr; }, pump)) << "the menu never opened";
        juce::Component* menu = newestMenuWindow();
        for (const std::string& step : c.path)
        {
            ASSERT_TRUE (openSubMenu (*menu, step)) << step;
            ASSERT_TRUE (waitUntil ([menu] { return newestMenuWindow() != menu; }, pump)) << step << " opened no menu";
            menu = newestMenuWindow();
        }
        EXPECT_EQ (c.shown, shownEntries (*menu));
        // Closed once no longer modal and its control has heard so.
        juce::PopupMenu::dismissAllActiveMenus();
        const auto closed = [control] {
            return newestMenuWindow() == nullptr && juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0
                   && ! control->isOpen();
        };
        ASSERT_TRUE (waitUntil (closed, pump)) << "the menu never closed";
    }
    EXPECT_EQ (stored, tree()) << "looking chooses nothing";
    EXPECT_EQ ("s2", shownName (T::kPresetName));
}

TEST_F (Toolbar, ExportedBanksSubBanksAndPresetsImportAsTheyWere)
{
    writeStore ({ { "Fac", true, { { "X", { "x1" } } } }, { "Mine", false, { { "Leads", { "one", "two" } } } },
                  { "Yours", false, { { "Bass", { "y1" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (1, 0, 1));
    const juce::File folder = dataRoot.getParentDirectory().getChildFile ("exports");
    ASSERT_TRUE (folder.createDirectory());
    auto* exportMenu = dynamic_cast<COptionMenu*> (control (T::kExport));
    ASSERT_NE (nullptr, exportMenu);
    const auto before = tree();

    // Each export writes its file and leaves the store alone.
    for (const char* kind : { "Bank", "Subbank", "Preset" })
    {
        SCOPED_TRACE (kind);
        ASSERT_TRUE (choose (exportMenu, { kind }));
        ASSERT_TRUE (chooseFile (folder.getChildFile (kind)));
        const juce::File written = folder.getChildFile (juce::String (kind) + ".vykbank2");
        EXPECT_TRUE (written.existsAsFile());
        EXPECT_TRUE (written.loadFileAsString().startsWith ("VYK2"));
        EXPECT_EQ (before, tree());
    }

    // Importing the bank adds it beside the one it came from, under a name of its own, with
    // each preset's sound.
    click (CRect (414, 1, 442, 23));
    ASSERT_TRUE (chooseFile (folder.getChildFile ("Bank.vykbank2")));
    tick();
    auto expected = before;
    expected.erase (expected.begin() + 7, expected.end());
    for (const char* line : { "P2 Mine0 USER", "P2 B0 Leads", "P2 B0 I0 one", "P2 B0 I1 two", "P3 Yours USER", "P3 B0 Bass", "P3 B0 I0 y1" })
        expected.push_back (line);
    EXPECT_EQ (expected, tree());
    EXPECT_FLOAT_EQ (volumeOnDisk (1, 0, 0), volumeOnDisk (2, 0, 0));
    EXPECT_FLOAT_EQ (volumeOnDisk (1, 0, 1), volumeOnDisk (2, 0, 1));
    EXPECT_EQ ((std::vector<std::string> { "Fac >", "-", "[x] Mine >", "Mine0 >", "Yours >", "-", "All >", "-", "New bank ...", "-",
                                           "Delete bank \"Mine\"" }),
               entriesOf (toolbar->getBankMenu()))
        << "the menus show the imported bank";

    // A preset's file imports as a bank of its own.
    click (CRect (414, 1, 442, 23));
    ASSERT_TRUE (chooseFile (folder.getChildFile ("Preset.vykbank2")));
    tick();
    const auto withPreset = tree();
    EXPECT_EQ (expected.size() + 3, withPreset.size());
    EXPECT_NE (withPreset.end(), std::find (withPreset.begin(), withPreset.end(), "P3 B0 I0 two"));
}

TEST_F (Toolbar, MenusOpenOverTheInstrumentInAHostsWindow)
{
    writeSeveralBanks();
    ASSERT_NO_FATAL_FAILURE (openEditor (2, 0, 1));
    juce::Component& window = showEditorWindow();
    const auto stored = tree();

    // The bank menu, and inside it the current bank's sub-banks and the first one's presets.
    const struct
    {
        COptionMenu* menu;
        std::vector<int> keys;
        const char* artefact;
    } shots[] = {
        { toolbar->getBankMenu(), { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::rightKey,
                                    juce::KeyPress::rightKey },
          "toolbar-bank-menu.png" },
        { toolbar->getSaveAsMenu(), { juce::KeyPress::downKey, juce::KeyPress::rightKey }, "toolbar-save-as-menu.png" },
        { dynamic_cast<COptionMenu*> (control (T::kMidiChannel)), {}, "toolbar-channel-menu.png" },
        { dynamic_cast<COptionMenu*> (control (T::kExport)), {}, "toolbar-export-menu.png" },
    };
    for (const auto& shot : shots)
    {
        SCOPED_TRACE (shot.artefact);
        ASSERT_NE (nullptr, shot.menu);
        // A menu stays open while a window of the process has the keyboard focus.
        window.toFront (true);
        ASSERT_TRUE (runUntil ([&] { return window.getPeer()->isFocused(); })) << "the window never took the focus";
        shot.menu->takeFocus();
        ASSERT_TRUE (shot.menu->isOpen());
        ASSERT_TRUE (runUntil ([] { return newestMenuWindow() != nullptr; })) << "the menu never showed";
        // Each key moves the highlight or opens a sub-menu, which shows before the next.
        for (int key : shot.keys)
        {
            juce::Component* popup = newestMenuWindow();
            const juce::String highlighted = highlightedEntry();
            popup->keyPressed (juce::KeyPress (key));
            ASSERT_TRUE (runUntil ([&] { return newestMenuWindow() != popup || highlightedEntry() != highlighted; }))
                << "the key " << key << " changed nothing in the menu";
        }
        saveArtefact (screenAsDrawn(), shot.artefact);
        // Escape closes the menus that show, one by one from the newest.
        while (juce::Component* newest = newestMenuWindow())
        {
            juce::Component::SafePointer<juce::Component> closing (newest);
            newest->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            ASSERT_TRUE (runUntil ([&] { return closing == nullptr || ! closing->isShowing(); })) << "Escape left a menu open";
        }
        EXPECT_TRUE (runUntil ([&] { return ! shot.menu->isOpen(); })) << "the toolbar's menu never heard that it closed";
    }
    EXPECT_EQ (stored, tree()) << "looking chooses nothing";
}

TEST_F (Toolbar, SettingsPagesLampAndStepsFollowTheInstrument)
{
    writeStore ({ { "Mine", false, { { "Leads", { "one", "two", "three" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
    const auto menu = [this] (long tag) { return dynamic_cast<COptionMenu*> (control (tag)); };

    // The MIDI channel menu shows the instrument's channel, clamped to its entries, and sets it.
    const std::pair<float, long> channels[] = { { 20.0f, 16 }, { -3.0f, 0 }, { 5.7f, 5 }, { 0.0f, 0 } };
    for (const auto& [value, entry] : channels)
    {
        plugin().setParameter (T::kMidiChannel, value);
        tick();
        EXPECT_EQ (entry, menu (T::kMidiChannel)->getCurrentIndex()) << value;
    }
    ASSERT_TRUE (choose (menu (T::kMidiChannel), { " 9" }));
    EXPECT_FLOAT_EQ (9.0f, plugin().getParameter (T::kMidiChannel));
    // The polyphony menu writes the voice count less one, and shows the count the instrument has.
    ASSERT_TRUE (choose (menu (T::kVoiceCount), { "16" }));
    EXPECT_FLOAT_EQ (15.0f, plugin().getParameter (T::kVoiceCount));
    plugin().setParameter (T::kVoiceCount, 3.0f);
    tick();
    EXPECT_EQ ("4", std::string (menu (T::kVoiceCount)->getEntry (menu (T::kVoiceCount)->getCurrentIndex())));
    ASSERT_TRUE (choose (menu (T::kSkin), { "3" }));
    tick();
    EXPECT_EQ (juce::String ("2"), vornix->setting ("skin"));

    // The page buttons light the page shown; the size buttons resize the window.
    const std::pair<CRect, int> pages[] = { { CRect (786, 1, 823, 23), 0 }, { CRect (824, 1, 861, 23), 1 }, { CRect (861, 1, 898, 23), 2 } };
    for (const auto& [rect, page] : pages)
    {
        click (rect);
        tick();
        EXPECT_EQ ((VornixEditor::Page) page, editor().getPage());
        for (int lit = 0; lit < 3; ++lit)
            EXPECT_EQ (lit == page ? 1.0f : 0.0f, control (T::kShowTop + lit)->getValue()) << page << " " << lit;
    }
    const int height = editor().getHeight();
    click (CRect (899, 11, 918, 22));
    tick();
    EXPECT_EQ (height + 40, editor().getHeight());
    EXPECT_EQ (height + 40, vornix->requestedHeight()) << "the host is asked for the size";
    click (CRect (899, 0, 918, 11));
    tick();
    EXPECT_EQ (height, editor().getHeight());

    // Next and previous step through the sub-bank and load without the modified mark.
    turnVolume (0.4f);
    tick();
    EXPECT_EQ ("* one", shownName (T::kPresetName));
    ASSERT_TRUE (choose (toolbar->getPresetMenu(), { "one" }));
    tick();
    EXPECT_EQ ("* one", shownName (T::kPresetName)) << "the current preset is not loaded again";
    click (CRect (386, 12, 401, 19));
    tick();
    EXPECT_EQ ("two", shownName (T::kPresetName));
    EXPECT_EQ (1, plugin().getCurrentPreset());
    EXPECT_FLOAT_EQ (volumeOf (1), plugin().getParameter (param::kVolume)) << "the sound is the preset's";
    click (CRect (386, 3, 401, 12));
    tick();
    EXPECT_EQ ("one", shownName (T::kPresetName));
    EXPECT_FLOAT_EQ (volumeOf (0), plugin().getParameter (param::kVolume));
    EXPECT_FLOAT_EQ (volumeOf (0), volumeOnDisk (0, 0, 0)) << "an unsaved change stays unsaved";

    // The MIDI lamp: lit by MIDI, kept lit by MIDI 100 ms later, dark at the first tick
    // without MIDI once 500 ms passed since it lit.
    // A note on channel 9, the one the channel menu chose above.
    const auto note = [this] { handMidi (plugin(), { { 0x98, 60, 1 } }); };
    CControl* lamp = control (T::kMidiLamp);
    tick();
    EXPECT_EQ (0.0f, lamp->getValue());
    note();
    tick();
    const std::int64_t litAt = vornix->clock.now();
    EXPECT_EQ (1.0f, lamp->getValue());
    tick();
    tick();
    note();
    tick();
    EXPECT_EQ (1.0f, lamp->getValue());
    while (lamp->getValue() > 0.0f && vornix->clock.now() < litAt + 2000)
        tick();
    EXPECT_GE (vornix->clock.now(), litAt + 500);
    EXPECT_LE (vornix->clock.now(), litAt + 500 + VornixEditor::tickPeriodMs + 1);
}

TEST_F (Toolbar, WithoutAUserBankNewBankMakesOneAndSavingAsAnotherPresetKeepsIt)
{
    writeStore ({ { "Alpha", true, { { "Pads", { "a1", "a2" } } } }, { "Beta", true, { { "Keys", { "b1" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
    const auto factory = tree();

    // The command after the missing separator is the command it reads.
    ASSERT_TRUE (choose (toolbar->getBankMenu(), { "New bank ..." }));
    tick();
    auto expected = factory;
    for (const char* line : { "P2 Default0 USER", "P2 B0 Default0", "P2 B0 I0 Default0" })
        expected.push_back (line);
    EXPECT_EQ (expected, tree());
    EXPECT_EQ ("Default0", shownName (T::kBankName));
    EXPECT_FLOAT_EQ (volumeOf (0), volumeOnDisk (2, 0, 0)) << "the new bank holds the sound";

    // Saving as another preset than the selected one makes a new preset: the one chosen keeps
    // its sound.
    ASSERT_TRUE (choose (toolbar->getSaveAsMenu(), { "Default0", "Default0", "New preset ..." }));
    tick();
    ASSERT_TRUE (choose (toolbar->getBankMenu(), { "Alpha", "Pads", "a2" }));
    tick();
    turnVolume (0.8f);
    ASSERT_TRUE (choose (toolbar->getSaveAsMenu(), { "Default0", "Default0", "Default0" }));
    tick();
    EXPECT_FLOAT_EQ (volumeOf (0), volumeOnDisk (2, 0, 0)) << "the preset chosen is not overwritten";
    const auto after = tree();
    EXPECT_EQ (expected.size() + 2, after.size());
    EXPECT_FLOAT_EQ (0.8f, volumeOnDisk (2, 0, plugin().getCurrentPreset()));
    EXPECT_EQ (2, plugin().getCurrentBank());
    // The save button writes nothing in a factory bank, and says why.
    ASSERT_TRUE (choose (toolbar->getBankMenu(), { "Alpha", "Pads", "a1" }));
    tick();
    turnVolume (0.9f);
    click (CRect (3, 1, 34, 23));
    tick();
    ASSERT_TRUE (waitForBoxes (1));
    EXPECT_EQ ("Unable to save | \"a1\" is a factory preset, which keeps its sound: store yours as a preset of your own with Save "
               "As. | OK",
               boxText (*openBoxes().back()));
    answer (1);
    EXPECT_EQ (after, tree());
    EXPECT_FLOAT_EQ (volumeOf (0), volumeOnDisk (0, 0, 0));
}

TEST_F (Toolbar, TheLearnMenuKeepsTheConfigurationsAndTheMapButtonTheBrowsersWindow)
{
    writeStore ({ { "Mine", false, { { "Leads", { "one", "two" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
    ControlManager& controls = plugin().getControlManager();
    auto* learnMenu = dynamic_cast<COptionMenu*> (toolbar->getViewAt (CPoint (775, 12), false));
    ASSERT_NE (nullptr, learnMenu);
    const auto configurations = [&] {
        toolbar->getLearnMenuSupport().refreshMenu (controls);
        std::vector<std::string> entries = entriesOf (learnMenu);
        entries.erase (entries.begin(), entries.begin() + 4);
        return entries;
    };

    // Names come from a box of their own; the answer makes the configuration.
    for (const char* name : { "B", "A" })
    {
        ASSERT_TRUE (choose (learnMenu, { "New Config" }));
        ASSERT_TRUE (waitForBoxes (1));
        juce::AlertWindow& box = *openBoxes().back();
        EXPECT_EQ ("New configuration name | Please enter the name of the configuration being saved | Save, Cancel", boxText (box));
        box.getTextEditor ("configName")->setText (name);
        answer (1);
    }
    const auto shown = entriesOf (learnMenu);
    ASSERT_GE (shown.size(), 4u);
    EXPECT_EQ ((std::vector<std::string> { "New Config", "Save Config As", "Delete Current Config", "-" }),
               std::vector<std::string> (shown.begin(), shown.begin() + 4));
    EXPECT_NE (configurations().end(), std::find (configurations().begin(), configurations().end(), "[x] A"));
    EXPECT_NE (configurations().end(), std::find (configurations().begin(), configurations().end(), "B"));

    // A name taken is refused with its reason; the current configuration stays.
    ASSERT_TRUE (choose (learnMenu, { "Save Config As" }));
    ASSERT_TRUE (waitForBoxes (1));
    openBoxes().back()->getTextEditor ("configName")->setText ("B");
    answer (1);
    ASSERT_TRUE (waitForBoxes (1));
    EXPECT_EQ ("Error | could not add configuration, already exists | OK", boxText (*openBoxes().back()));
    answer (1);
    EXPECT_EQ (juce::String ("A"), controls.getCurrentMap()->getName());

    // Choosing a configuration while learning switches learning off.
    click (CRect (735, 0, 769, 24));
    ASSERT_TRUE (controls.learnActive.load());
    ASSERT_TRUE (choose (learnMenu, { "B" }));
    EXPECT_FALSE (controls.learnActive.load());
    EXPECT_EQ (juce::String ("B"), controls.getCurrentMap()->getName());

    // Deleting asks, and the last configuration stays.
    while (controls.getConfigurationCount() > 1)
    {
        ASSERT_TRUE (choose (learnMenu, { "Delete Current Config" }));
        ASSERT_TRUE (waitForBoxes (1));
        const std::string name = controls.getCurrentMap()->getName().toStdString();
        EXPECT_EQ ("Remove " + name + "? | Are you sure you want to remove " + name + "? | Yes, No", boxText (*openBoxes().back()));
        answer (1);
    }
    ASSERT_TRUE (choose (learnMenu, { "Delete Current Config" }));
    ASSERT_TRUE (waitForBoxes (1));
    EXPECT_EQ ("Cannot remove the last configuration | There must be one configuration at least | OK", boxText (*openBoxes().back()));
    answer (1);
    EXPECT_EQ (1, controls.getConfigurationCount());

    // The map button: made and shown, hidden, shown; the button follows the window.
    CControl* mapButton = control (T::kSoundMap);
    EXPECT_EQ (nullptr, toolbar->getSoundMapWindow());
    for (const bool shownAfter : { true, false, true })
    {
        click (CRect (662, 1, 699, 23));
        tick();
        ASSERT_NE (nullptr, toolbar->getSoundMapWindow());
        EXPECT_EQ (shownAfter, toolbar->getSoundMapWindow()->isVisible());
        EXPECT_EQ (shownAfter ? 1.0f : 0.0f, mapButton->getValue());
    }
    EXPECT_EQ (juce::String ("Rorer URO"), toolbar->getSoundMapWindow()->getName());
    // Its close button hides it, and the button goes off.
    toolbar->getSoundMapWindow()->closeButtonPressed();
    EXPECT_FALSE (toolbar->getSoundMapWindow()->isVisible());
    EXPECT_EQ (0.0f, mapButton->getValue());
    // The editor deletes it for good when asked.
    editor().closeSoundMapWindow();
    tick();
    EXPECT_EQ (nullptr, toolbar->getSoundMapWindow());
}

TEST_F (Toolbar, TheMapButtonShowsThePresetBrowserAndTheEditorClosesWithItOpen)
{
    writeSeveralBanks();
    ASSERT_NO_FATAL_FAILURE (openEditor (2, 0, 1));
    showEditorWindow();

    click (CRect (662, 1, 699, 23));
    ASSERT_TRUE (runUntil ([this] { return toolbar->getSoundMapWindow() != nullptr; })) << "the map button showed no window";
    CPresetBrowserWindow* browserWindow = toolbar->getSoundMapWindow();
    // Its picture, once the window manager shows it where JUCE has it.
    EXPECT_TRUE (runUntil ([&] { return isSettled (display, *browserWindow); }))
        << "the browser's window is " << describeShown (display, *browserWindow) << " on the screen";
    EXPECT_TRUE (browserWindow->isVisible());
    EXPECT_TRUE (browserWindow->isOnDesktop());
    auto* browser = dynamic_cast<CPresetBrowser*> (browserWindow->getContentComponent());
    ASSERT_NE (nullptr, browser);
    EXPECT_EQ (641, browser->getWidth());
    EXPECT_EQ (542, browser->getHeight());
    EXPECT_TRUE (browser->isShowing());
    const juce::Image screen = screenAsDrawn();
    ASSERT_TRUE (screen.isValid());
    saveArtefact (screen, "toolbar-browser-window.png");

    // The editor closes with the window open: the window and the browser go with it, while
    // the test's thread is still JUCE's.
    editor().close();
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        EXPECT_NE (juce::String ("Rorer URO"), juce::TopLevelWindow::getTopLevelWindow (i)->getName());
}

TEST_F (Toolbar, APresetLoadedByMidiShowsWithoutTheMark)
{
    writeStore ({ { "Mine", false, { { "Leads", { "one", "two", "three" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
    plugin().setSampleRate (44100.0f);
    plugin().resume();
    turnVolume (0.3f);
    tick();
    ASSERT_EQ ("* one", shownName (T::kPresetName));

    // A program change on the audio thread: the preset loads there, the toolbar shows it at
    // its next ticks.
    handMidi (plugin(), { { 0xc0, 2, 0 } });
    std::vector<float> left (512), right (512);
    float* outputs[] = { left.data(), right.data() };
    for (int i = 0; i < 20 && plugin().getCurrentPreset() != 2; ++i)
    {
        plugin().processReplacing (nullptr, outputs, 512);
        tick();
    }
    tick();
    tick();
    EXPECT_EQ (2, plugin().getCurrentPreset());
    EXPECT_EQ ("three", shownName (T::kPresetName));
    auto entries = entriesOf (toolbar->getPresetMenu());
    entries.resize (std::min<std::size_t> (entries.size(), 3));
    EXPECT_EQ ((std::vector<std::string> { "one", "two", "[x] three" }), entries);
}

} // namespace
} // namespace vornix::test
