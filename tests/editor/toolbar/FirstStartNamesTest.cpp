// The first thing a new user does: name their sound where the plug-in starts, in the "All"
// bank, which gathers the presets of every bank. A name typed there renames the preset, or its
// sub-bank, where the preset is stored, as Save there saves it; a preset of a factory bank
// keeps its names, and the "All" bank, which has no name of its own, says so. The name
// fields take no more characters than a name may hold.
//
// The editor in this process, in a window of its own, clicked and typed into with the
// display's pointer and keyboard: the boxes' words and the menus' entries are read as the
// toolkit holds them. FirstStartNamesHostedTest meets the same in JUCE's VST 2 host.

#include "FirstStartNames.h"
#include "editor/support/ToolbarTestSupport.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

using T = VornakToolbar;

//==============================================================================
/**
    The editor in this process on a fresh home (the user's own bank that a first start
    makes), opened where the plug-in starts, in a window of its own on the test's display;
    the display's pointer clicks the names and its keyboard types them.
*/
class FirstStartNames : public CommandsByHand
{
protected:
    /** The instance on the store written (or on a fresh home), its editor on the screen at
        the start-up preset. */
    void startAndShow()
    {
        ASSERT_TRUE (user.isAvailable()) << "no XTest extension on the display";
        vornix.emplace (std::initializer_list<std::pair<const char*, const char*>> {}, std::string(), true);
        ASSERT_FALSE (vornix->instrument->constructionFailed());
        ASSERT_TRUE (editor().open (nullptr));
        toolbar = editor().getToolbar();
        ASSERT_NE (nullptr, toolbar);
        tick();
        window = &showEditorWindow();
    }

    /** Clicks a name field with the display's pointer once the window has the keyboard,
        and types text into it; the field is left open, with every key typed taken. */
    ToolbarTextEdit* clickAndType (long tag, const std::string& text)
    {
        auto* edit = dynamic_cast<ToolbarTextEdit*> (control (tag));
        CRect rect;
        edit->getViewSize (rect);
        EXPECT_TRUE (clickAt ({ (int) (rect.left + rect.right) / 2, (int) (rect.top + rect.bottom) / 2 }));
        EXPECT_TRUE (runUntil ([edit] { return edit->isEditing(); })) << "the click opens no field";
        EXPECT_TRUE (keyboardOnEditor ("to type the name in"));
        user.typeText (text);
        // The field has taken every key once what the server sent for them has run.
        EXPECT_TRUE (runQueuedMessages()) << "the window's messages stopped";
        return edit;
    }

    /** Leaves the open field with a key (Return, Escape); what the field's closing asked of
        the message thread (a box) has run once it is closed. */
    void leaveWith (ToolbarTextEdit* edit, unsigned long key)
    {
        user.typeKey (key);
        EXPECT_TRUE (runUntil ([edit] { return ! edit->isEditing(); })) << "the field stays open";
        EXPECT_TRUE (runQueuedMessages()) << "the window's messages stopped";
    }

    /** Types a name into a field as clickAndType does and takes it with Return. */
    void typeAndReturn (long tag, const std::string& text) { leaveWith (clickAndType (tag, text), XK_Return); }
};

TEST_F (FirstStartNames, NamesTypedInTheAllBankRenameWhereThePresetIsStoredAndTheFieldsHoldWhatANameHolds)
{
    ASSERT_NO_FATAL_FAILURE (startAndShow());
    ASSERT_EQ ((Lines { "P0 Default_Bank USER", "P0 B0 Default_SubBank", "P0 B0 I0 Default_Preset" }), diskTree());
    EXPECT_EQ ((Lines { "Default_Bank >", "-", "[x] All >", "-", "New bank ..." }), entriesOf (toolbar->getBankMenu()))
        << "the plug-in starts in the \"All\" bank";

    typeAndReturn (T::kPresetName, "MyPad");
    typeAndReturn (T::kSubBankName, "MySounds");
    EXPECT_TRUE (openBoxes().empty());
    EXPECT_EQ ((Lines { "P0 Default_Bank USER", "P0 B0 MySounds", "P0 B0 I0 MyPad" }), diskTree());
    EXPECT_EQ ((Lines { "P0 Default_Bank USER", "P0 B0 MySounds", "P0 B0 I0 MyPad" }), memoryTree (store()));
    tick();
    EXPECT_EQ ("All", shownName (T::kBankName)) << "the selection stays in the \"All\" bank";
    EXPECT_EQ ("MySounds", shownName (T::kSubBankName));
    EXPECT_EQ ("MyPad", shownName (T::kPresetName));
    EXPECT_EQ ((Lines { "[x] MySounds >" }), entriesOf (toolbar->getSubBankMenu()));
    EXPECT_EQ ((Lines { "[x] MyPad" }), entriesOf (toolbar->getPresetMenu()));
    EXPECT_EQ ((Lines { "MyPad", "-", "New preset ..." }),
               entriesOf (subMenuOf (subMenuOf (toolbar->getBankMenu(), "Default_Bank"), "MySounds")));

    // The "All" bank's own name stays, and the box says why.
    typeAndReturn (T::kBankName, "Mine");
    EXPECT_EQ (std::string (kUnableToRename) + " | " + kAllBank + " | OK", answerBox());
    EXPECT_EQ ("All", shownName (T::kBankName));

    // Forty characters typed: the field holds the 31 of a name, which Return takes.
    ToolbarTextEdit* edit = clickAndType (T::kPresetName, kFortyCharacters);
    EXPECT_EQ (kThirtyOne, openFieldText());
    leaveWith (edit, XK_Return);
    EXPECT_TRUE (openBoxes().empty());
    EXPECT_EQ ((Lines { "P0 Default_Bank USER", "P0 B0 MySounds", "P0 B0 I0 " + kThirtyOne }), diskTree());
    EXPECT_EQ (kThirtyOne, shownName (T::kPresetName));

    // An edited sound's name shows its mark; the field opens on the name alone, and Escape
    // shows the mark again.
    plugin().setParameterAutomated (param::kVolume, 0.3f);
    tick();
    ASSERT_EQ ("* " + kThirtyOne, shownName (T::kPresetName));
    edit = clickAndType (T::kPresetName, "");
    EXPECT_EQ (kThirtyOne, openFieldText());
    leaveWith (edit, XK_Escape);
    EXPECT_EQ ("* " + kThirtyOne, shownName (T::kPresetName));
}

TEST_F (FirstStartNames, AFactoryPresetInTheAllBankKeepsItsNamesAndAUserPresetBesideItIsRenamedInItsOwnBank)
{
    writeTree ({ { "Fac", true, { { "Keys", { "Organ" } } } }, { "Mine", false, { { "Keys", { "Piano" } } } } });
    ASSERT_NO_FATAL_FAILURE (startAndShow());
    const Lines stored = diskTree();
    ASSERT_EQ ("Organ", shownName (T::kPresetName));

    for (const long field : { (long) T::kPresetName, (long) T::kSubBankName })
    {
        SCOPED_TRACE (field);
        typeAndReturn (field, "Renamed");
        EXPECT_EQ (std::string (kUnableToRename) + " | " + kFactoryPresets + " | OK", answerBox());
        EXPECT_EQ (stored, diskTree());
    }
    EXPECT_EQ ("Keys", shownName (T::kSubBankName));
    EXPECT_EQ ("Organ", shownName (T::kPresetName));

    // The user's preset of the same "All" sub-bank: renamed in its own bank, where a name
    // that the factory's sub-bank holds is free.
    ASSERT_TRUE (choose (toolbar->getBankMenu(), { "All", "Keys", "Piano" }));
    tick();
    typeAndReturn (T::kPresetName, "Organ");
    EXPECT_TRUE (openBoxes().empty());
    typeAndReturn (T::kSubBankName, "Pianos");
    EXPECT_TRUE (openBoxes().empty());
    EXPECT_EQ ((Lines { "P0 Fac FACTORY", "P0 B0 Keys", "P0 B0 I0 Organ", "P1 Mine USER", "P1 B0 Pianos", "P1 B0 I0 Organ" }), diskTree());
    tick();
    EXPECT_EQ ("All", shownName (T::kBankName));
    EXPECT_EQ ("Pianos", shownName (T::kSubBankName));
    EXPECT_EQ ((Lines { "Keys >", "[x] Pianos >" }), entriesOf (toolbar->getSubBankMenu()));

    // A name the preset's own sub-bank holds is taken.
    ASSERT_TRUE (choose (toolbar->getBankMenu(), { "Mine", "Pianos", "New preset ..." }));
    tick();
    ASSERT_TRUE (choose (toolbar->getBankMenu(), { "All", "Pianos", "Default0" }));
    tick();
    typeAndReturn (T::kPresetName, "Organ");
    EXPECT_EQ (std::string (kUnableToRename) + " | This name is already taken. Please choose another one. | OK", answerBox());
}

} // namespace
} // namespace vornix::test
