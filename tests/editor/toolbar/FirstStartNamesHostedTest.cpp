// A new user's first names, as the user meets them: the plug-in in JUCE's VST 2 host (host code
// nobody here wrote), a fresh home with the factory bank installed where the README puts it,
// the display's pointer and keyboard, and the names read on disk and on the screen. Names typed
// in the start-up "All" bank rename the user's preset and its sub-bank where the preset is
// stored; a factory preset and the "All" bank itself keep their names and a box says why; a
// name field takes no more characters than a name may hold.

#include "editor/support/ExpectedFrame.h"
#include "FirstStartNames.h"
#include "editor/support/JuceHostedEditor.h"
#include "support/PixelDifferences.h"
#include "support/ToolbarByHand.h"
#include "support/Artefacts.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vornix::test {
namespace {

/** The toolbar's strip at the top of the editor's window. */
constexpr int kToolbarWidth = 920;
constexpr int kToolbarHeight = 27;

/** The lines of one bank of a tree (diskTree's form), by its folder's number. */
Lines bankLines (const Lines& tree, int bank)
{
    Lines lines;
    const std::string prefix = "P" + std::to_string (bank) + " ";
    for (const std::string& line : tree)
        if (line.rfind (prefix, 0) == 0)
            lines.push_back (line);
    return lines;
}

//==============================================================================
/** The plug-in in JUCE's VST 2 host, on the store of the test's data folder, with a user in
    front of its window. */
class FirstStartNamesInAHost : public JuceHostedEditor
{
protected:
    void TearDown() override { closeHost(); }

    /** The factory bank where the README installs it for a new user: the autoload folder
        of an empty data folder. */
    void installFactoryBank()
    {
        const auto autoload = dataRoot.getChildFile ("autoload");
        ASSERT_TRUE (autoload.createDirectory());
        ASSERT_TRUE (juce::File (VORNIX_FACTORY_BANK_FILE).copyFileTo (autoload.getChildFile ("Factory.vykbank2")));
    }

    /** Loads the plug-in, opens its editor in the host's window and waits until it has
        settled. */
    void openEditor()
    {
        juce.emplace();
        instance = load();
        ASSERT_NE (nullptr, instance);
        host = std::make_unique<HostEditorWindow> (*instance);
        ASSERT_NE (nullptr, host->editor);
        origin = shownPosition (*host->editor);
        user.emplace (display, pointer, origin, [] (int milliseconds) { runHostFor (milliseconds); });
        user->steadyShot();
    }

    /** Types a name into a field and takes it with Return. */
    void typeName (ToolbarSpot field, const std::string& text)
    {
        ASSERT_TRUE (user->typeName (field, text, NameEnding::returnKey)) << "no field opened";
    }

    /** Waits for the plug-in's box that says why a name was refused, checks that it has the
        size of a box saying message (its words, laid out), keeps its picture and answers
        it with its button. */
    void expectRefusal (const char* message, const char* artefact)
    {
        std::optional<WindowInfo> box;
        ASSERT_TRUE (user->waitFor ([&] { return (box = display.findWindow (kUnableToRename)).has_value(); }))
            << "no box says why";
        // Kept once drawn: more than its ground shows.
        EXPECT_TRUE (user->waitFor ([&] { return showsMoreThanItsGround (display.takeScreenshot (box->bounds)); }))
            << "the box is never drawn";
        saveArtefact (display.takeScreenshot (box->bounds), artefact);
        const auto expected = expectedBox (kUnableToRename, message).picture;
        EXPECT_EQ (expected.getWidth(), box->bounds.getWidth()) << message;
        EXPECT_EQ (expected.getHeight(), box->bounds.getHeight()) << message;
        pointer.typeKey (XK_Return);
        EXPECT_TRUE (user->waitFor ([&] { return ! display.findWindow (kUnableToRename).has_value(); })) << "the box stays";
        user->steadyShot();
    }

    /** The host closes the window and unloads the plug-in, and ends its use of JUCE: the
        editors that the test then opens in this process run JUCE as the plug-in does. */
    void closeHost()
    {
        user.reset();
        host.reset();
        // What the window's going asked of the host's message thread.
        if (juce.has_value())
        {
            EXPECT_TRUE (runQueuedMessages()) << "what the window's going asked of the host never ran";
        }
        instance.reset();
        juce.reset();
    }

    std::optional<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<HostEditorWindow> host;
    juce::Point<int> origin;
    std::optional<ToolbarUser> user;
};

TEST_F (FirstStartNamesInAHost, ANewUsersNamesTypedInTheStartUpAllBankReachTheDiskTheToolbarAndTheMenus)
{
    ASSERT_NO_FATAL_FAILURE (installFactoryBank());
    ASSERT_NO_FATAL_FAILURE (openEditor());
    const Lines firstStart = diskTree();
    ASSERT_EQ ((Lines { "P0 Default_Bank USER", "P0 B0 Default_SubBank", "P0 B0 I0 Default_Preset" }), bankLines (firstStart, 0))
        << "a first start makes the user's own bank";
    ASSERT_EQ ("P1 Factory USER", bankLines (firstStart, 1).at (0)) << "and imports the factory bank after it";
    const Lines factory = bankLines (firstStart, 1);
    saveArtefact (display.takeScreenshot(), "first-start-all-bank.png");

    // The preset and its sub-bank, named where the plug-in stands: in the "All" bank.
    typeName (toolbarSpots::presetName, "MyPad");
    EXPECT_TRUE (user->waitFor ([&] { return bankLines (diskTree(), 0).back() == "P0 B0 I0 MyPad"; }));
    typeName (toolbarSpots::subBankName, "MySounds");
    EXPECT_TRUE (user->waitFor ([&] { return bankLines (diskTree(), 0).at (1) == "P0 B0 MySounds"; }));
    EXPECT_EQ ((Lines { "P0 Default_Bank USER", "P0 B0 MySounds", "P0 B0 I0 MyPad" }), bankLines (diskTree(), 0));
    EXPECT_FALSE (display.findWindow (kUnableToRename).has_value()) << "nothing was refused";

    // The "All" bank's own name: a box says why it stays.
    typeName (toolbarSpots::bankName, "Mine");
    ASSERT_NO_FATAL_FAILURE (expectRefusal (kAllBank, "first-start-all-bank-rename.png"));

    // Forty characters typed: the field takes the 31 a name holds, and Return takes them.
    typeName (toolbarSpots::presetName, kFortyCharacters);
    EXPECT_TRUE (user->waitFor ([&] { return bankLines (diskTree(), 0).back() == "P0 B0 I0 " + kThirtyOne; }));
    EXPECT_FALSE (display.findWindow (kUnableToRename).has_value());
    EXPECT_EQ ((Lines { "P0 Default_Bank USER", "P0 B0 MySounds", "P0 B0 I0 " + kThirtyOne }), bankLines (diskTree(), 0));
    EXPECT_EQ (factory, bankLines (diskTree(), 1)) << "the factory bank is as it came";

    // The window with the pointer resting where nothing shows a tooltip.
    const juce::Image beforeMenu = user->steadyShot();
    const juce::Image renamed = beforeMenu.getClippedImage ({ 0, 0, kToolbarWidth, kToolbarHeight });
    saveArtefact (display.takeScreenshot(), "first-start-renamed.png");
    ASSERT_TRUE (user->click (toolbarSpots::presetMenu));
    saveArtefact (display.takeScreenshot(), "first-start-renamed-preset-menu.png");
    // Escape closes the menu, and the pointer goes back to rest: the window shows what it
    // showed before the menu opened before the host closes it.
    pointer.typeKey (XK_Escape);
    pointer.moveTo (origin + juce::Point<int> (toolbarSpots::nothing.x, toolbarSpots::nothing.y));
    EXPECT_TRUE (user->showsAgain (beforeMenu)) << "the preset menu stays open after Escape";
    closeHost();

    // The store as the plug-in left it, opened in this process where it starts again: the same
    // names on the toolbar, and in the menus.
    const juce::Image expected = expectedEditorFrame();
    EXPECT_EQ (0, countDifferences (renamed, {}, expected.getClippedImage ({ 0, 0, kToolbarWidth, kToolbarHeight })))
        << "the toolbar shows the names on disk";
    const StartUpMenus menus = readStartUpMenus ({ "Default_Bank", "MySounds" });
    EXPECT_EQ ((Lines { "[x] " + kThirtyOne }), menus.presetMenu);
    EXPECT_EQ ((Lines { kThirtyOne, "-", "New preset ..." }), menus.presetMenuAt);
}

TEST_F (FirstStartNamesInAHost, AFactoryPresetShownInTheAllBankKeepsItsNamesAndSaysWhy)
{
    // A factory bank and the user's, each with a sub-bank Keys: the plug-in starts in the
    // "All" bank on the factory's preset.
    writeTree ({ { "Fac", true, { { "Keys", { "Organ" } } } }, { "Mine", false, { { "Keys", { "Piano" } } } } });
    ASSERT_NO_FATAL_FAILURE (openEditor());
    const Lines stored = diskTree();
    ASSERT_EQ ((Lines { "P0 Fac FACTORY", "P0 B0 Keys", "P0 B0 I0 Organ", "P1 Mine USER", "P1 B0 Keys", "P1 B0 I0 Piano" }), stored);

    const struct
    {
        ToolbarSpot field;
        const char* typed;
        const char* message;
        const char* artefact;
    } refusals[] = {
        { toolbarSpots::presetName, "MyOrgan", kFactoryPresets, "all-bank-factory-preset-rename.png" },
        { toolbarSpots::subBankName, "Organs", kFactoryPresets, "all-bank-factory-sub-bank-rename.png" },
        { toolbarSpots::bankName, "Mine2", kAllBank, "all-bank-rename.png" },
    };
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE (refusal.typed);
        typeName (refusal.field, refusal.typed);
        ASSERT_NO_FATAL_FAILURE (expectRefusal (refusal.message, refusal.artefact));
        EXPECT_EQ (stored, diskTree()) << "nothing on disk changes";
    }
}

} // namespace
} // namespace vornix::test
