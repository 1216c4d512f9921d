// Import and Export from the toolbar when they cannot do what they say: the target folder
// read-only, the disk full part-way through the file or at its close, the store read-only,
// the library held by another program, the file damaged. Each time the user gives the
// command, a box says why, with the file or folder it concerns, and nothing on disk changes:
// no file written or replaced, no temporary left, no bank added. While another program holds
// the library, the window keeps answering and the import says the library is busy.
//
// The editor in this process, in a window of its own, clicked with the display's pointer and
// keyboard; the file choosers answered as a user types a path. The disks that refuse are real:
// a read-only mount and a small full tmpfs in a mount namespace of the test's own.

#include "support/BankFileBytes.h"
#include "support/CapturingLogger.h"
#include "support/OwnMounts.h"
#include "support/ScreenPointer.h"
#include "editor/support/ToolbarTestSupport.h"
#include "support/StoreProcess.h"
#include "support/WaitUntil.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

/** Where the user clicks the toolbar's Import button and its Export menu, in the window. */
const juce::Point<int> importButton { 428, 12 };
const juce::Point<int> exportMenu { 459, 12 };

/** The words of the chooser's question before a file is replaced. */
const juce::String replaceQuestion = "already exists. Do you want to replace it ?";

/** Counts the message thread's answers: a timer's ticks, and the longest wait between two. */
class Ticks : private juce::Timer
{
public:
    Ticks() { startTimer (10); }
    ~Ticks() override { stopTimer(); }

    /** Starts counting the longest wait from now. */
    void restart()
    {
        last = juce::Time::getMillisecondCounterHiRes();
        longest = 0.0;
    }

    double getLongestWaitMilliseconds() const { return std::max (longest, juce::Time::getMillisecondCounterHiRes() - last); }

private:
    void timerCallback() override
    {
        const double now = juce::Time::getMillisecondCounterHiRes();
        longest = std::max (longest, now - last);
        last = now;
    }

    double last = juce::Time::getMillisecondCounterHiRes();
    double longest = 0.0;
};

class BankFileFailures : public EditorWithToolbar
{
protected:
    /** Bank Mine, sub-bank Keys with three presets, Square selected, the editor on the screen. */
    void start()
    {
        ASSERT_TRUE (display.isReady()) << display.getProblem();
        ASSERT_TRUE (user.isAvailable()) << "no XTest extension on the display";
        writeStore ({ { "Mine", false, { { "Keys", { "Square", "Saw", "Pulse" } } } } });
        ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
        window = &showEditorWindow();
        ASSERT_TRUE (writeFile (bankFile, bankFileBytes ("Lib", { { "Pads", { { "Warm", { { "VOLUME_GENERAL", "0.3" } } } } } })));
    }

    static bool writeFile (const juce::File& file, const std::string& bytes)
    {
        return file.getParentDirectory().createDirectory() && file.replaceWithData (bytes.data(), bytes.size());
    }

    /** A user's click in the window: the button held a moment. */
    void clickAt (juce::Point<int> inWindow)
    {
        user.moveTo (window->getScreenPosition() + inWindow);
        pumpMessages (50);
        user.press();
        pumpMessages (80);
        user.release();
    }

    /** Import: the button, then the chooser answered with file. */
    bool importByHand (const juce::File& file)
    {
        clickAt (importButton);
        return chooseFile (file);
    }

    /** Export: the menu's entry of that kind chosen with the keys, the chooser answered with
        file, and its replacing confirmed when the file is there. */
    bool exportByHand (bankFile::Kind kind, const juce::File& file)
    {
        clickAt (exportMenu);
        if (! waitUntil ([] { return newestMenuWindow() != nullptr; }, [this] { pumpMessages (5); }))
            return false;
        // The user reads the menu before choosing.
        pumpMessages (300);
        for (int entry = 0; entry <= (int) kind; ++entry)
        {
            user.typeKey (XK_Down);
            pumpMessages (30);
        }
        user.typeKey (XK_Return);
        const bool existed = file.existsAsFile();
        if (! chooseFile (file))
            return false;
        if (! existed)
            return true;
        if (! waitForBoxes (1) || ! openBoxes().back()->getName().contains (replaceQuestion))
            return false;
        openBoxes().back()->exitModalState (1);
        return true;
    }

    /** What the box that the command showed says (not the chooser's question), answered;
        "(no box)" when none came, and "(and another box)" after it when more than one did. */
    std::string answerBox()
    {
        const auto shown = [] {
            const auto boxes = openBoxes();
            return ! boxes.empty() && ! boxes.back()->getName().contains (replaceQuestion);
        };
        if (! waitUntil (shown, [this] { pumpMessages (5); }))
            return "(no box)";
        // A second box, the once-only one of writes nobody asked for, would come with it.
        pumpMessages (200);
        const auto boxes = openBoxes();
        std::string said = boxText (*boxes.back());
        if (boxes.size() > 1)
            said += " (and another box)";
        for (auto* box : boxes)
            box->exitModalState (1);
        waitForBoxes (0);
        return said;
    }

    /** Every file below folder with its bytes, and every folder: what a failed command must
        leave as it was. */
    static std::vector<std::string> contentsOf (const juce::File& folder)
    {
        std::vector<std::string> entries;
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        {
            juce::MemoryBlock bytes;
            if (entry.existsAsFile())
                entry.loadFileAsData (bytes);
            entries.push_back (entry.getRelativePathFrom (folder).toStdString() + "=" + bytes.toString().toStdString());
        }
        std::sort (entries.begin(), entries.end());
        return entries;
    }

    /** The other program, an instance on the same store, holding it as its import of a large
        bank would. */
    void holdTheLibraryElsewhere()
    {
        other.emplace (VORNIX_PLUGIN_STORE_INSTANCE);
        ASSERT_EQ ("ready", other->readLine());
        ASSERT_EQ ("held", other->ask ("hold"));
    }

    void letTheLibraryGo()
    {
        ASSERT_TRUE (other.has_value());
        EXPECT_EQ ("released", other->ask ("release"));
        EXPECT_EQ ("", other->ask ("quit"));
        other.reset();
    }

    juce::File saveFolder() const { return dataRoot.getChildFile ("save"); }

    ScreenPointer user { display.getName() };
    juce::Component* window = nullptr;
    std::optional<StoreProcess> other;
    const juce::File bankFile = root.getChildFile ("import/Lib.vykbank2");
    /** The disks of the test's own, mounted from its thread. */
    OwnMounts mounts;
};

TEST_F (BankFileFailures, EveryImportOrExportThatDoesNothingSaysWhyEachTimeAndChangesNothing)
{
    if (! mounts.whyNot().empty())
        GTEST_SKIP() << mounts.whyNot();

    ASSERT_NO_FATAL_FAILURE (start());
    const auto readOnly = root.getChildFile ("exports/read-only");
    const auto full = root.getChildFile ("exports/full");
    const auto free = root.getChildFile ("exports/free");
    const std::string oldBank = bankFileBytes ("Old", { { "Keys", { { "Kept", { { "X", "1" } } } } } });
    const auto damaged = root.getChildFile ("import/Broken.vykbank2");
    ASSERT_TRUE (writeFile (damaged, record ("VYK2", "0000") + record ("BNAK", "Broken")));

    struct Row
    {
        const char* failure;
        /** The kind exported, or none for an import. */
        std::optional<bankFile::Kind> exported;
        juce::File chosen;
        /** What must stay as it was. */
        juce::File watched;
        /** The box's title, then what its message must say. */
        std::vector<juce::String> box;
        /** A line each time in the log, where a file could not be written. */
        juce::String logged;
        std::function<void()> prepare, finish;
    };

    const Row rows[] = {
        { "a read-only target folder", bankFile::onePreset, readOnly.getChildFile ("Old.vykbank2"), readOnly,
          { "Export failed", "The preset \"Square\" was not exported to\n" + readOnly.getChildFile ("Old.vykbank2").getFullPathName(),
            "The disk is read-only (Read-only file system)", "a file that stood there is kept" },
          "Could not write the file " + readOnly.getChildFile ("Old.vykbank2").getFullPathName(),
          [&] {
              ASSERT_TRUE (writeFile (readOnly.getChildFile ("Old.vykbank2"), oldBank));
              ASSERT_TRUE (mounts.makeReadOnly (readOnly));
          },
          [] {} },
        // Each preset is flushed to the disk once written: the second one's write fails.
        { "a disk that fills part-way through the file", bankFile::wholeBank, full.getChildFile ("Old.vykbank2"), full,
          { "Export failed", "The bank \"Mine\" was not exported to\n" + full.getChildFile ("Old.vykbank2").getFullPathName(),
            "The disk is full (No space left on device)" },
          "Could not write the file " + full.getChildFile ("Old.vykbank2").getFullPathName(),
          [&] {
              ASSERT_TRUE (mounts.mountSmallDisk (full, "64k"));
              ASSERT_TRUE (writeFile (full.getChildFile ("Old.vykbank2"), oldBank));
              ASSERT_TRUE (OwnMounts::fill (full));
          },
          [] {} },
        // One preset is written whole before its flush fails: the close is the first to know.
        { "a full disk at the close", bankFile::onePreset, full.getChildFile ("Old.vykbank2"), full,
          { "Export failed", "The preset \"Square\" was not exported to\n" + full.getChildFile ("Old.vykbank2").getFullPathName(),
            "The disk is full (No space left on device)" },
          "Could not write the file " + full.getChildFile ("Old.vykbank2").getFullPathName(), [] {}, [&] { mounts.unmount (full); } },
        { "a read-only store", std::nullopt, bankFile, saveFolder(),
          { "Import failed", "The bank file was not imported into the preset library in\n" + saveFolder().getFullPathName(),
            "The disk is read-only (Read-only file system)", "Nothing was imported." },
          "Could not write the preset store's file " + saveFolder().getFullPathName(), [&] { ASSERT_TRUE (mounts.makeReadOnly (saveFolder())); },
          [&] { mounts.unmount (saveFolder()); } },
        { "the library busy in another program (import)", std::nullopt, bankFile, saveFolder(),
          { "Import failed", saveFolder().getFullPathName(), "The preset library is busy in another program", "Nothing was imported." },
          {}, [&] { holdTheLibraryElsewhere(); }, [] {} },
        { "the library busy in another program (export)", bankFile::oneSubBank, free.getChildFile ("Old.vykbank2"), free,
          { "Export failed", "The sub-bank \"Keys\" was not exported to\n" + free.getChildFile ("Old.vykbank2").getFullPathName(),
            "The preset library is busy in another program" },
          {}, [&] { ASSERT_TRUE (writeFile (free.getChildFile ("Old.vykbank2"), oldBank)); }, [&] { letTheLibraryGo(); } },
        // In the words the user has always read, and no others.
        { "a damaged file", std::nullopt, damaged, saveFolder(),
          { bankFile::refusedTitle, juce::String (bankFile::refusedTitle) + " | " + bankFile::refusedMessage + " | OK" }, {}, [] {}, [] {} },
    };

    for (const Row& row : rows)
    {
        SCOPED_TRACE (row.failure);
        ASSERT_NO_FATAL_FAILURE (row.prepare());
        const auto before = contentsOf (row.watched);
        const auto storeBefore = diskTree();

        for (int attempt = 1; attempt <= 3; ++attempt)
        {
            SCOPED_TRACE ("attempt " + std::to_string (attempt));
            CapturingLogger log;
            ASSERT_TRUE (row.exported ? exportByHand (*row.exported, row.chosen) : importByHand (row.chosen)) << "no file chooser";
            const auto said = juce::String (answerBox());

            EXPECT_TRUE (said.startsWith (row.box.front() + " | ")) << said;
            for (const auto& words : row.box)
                EXPECT_TRUE (said.contains (words)) << "says no \"" << words << "\": " << said;
            EXPECT_FALSE (said.contains ("(and another box)")) << said;
            if (row.logged.isNotEmpty())
                EXPECT_TRUE (log.messages.joinIntoString ("\n").contains (row.logged)) << log.messages.joinIntoString ("\n");

            EXPECT_EQ (before, contentsOf (row.watched)) << "the disk changed";
            EXPECT_EQ (storeBefore, diskTree()) << "the library changed";
            EXPECT_EQ (storeBefore, memoryTree (store())) << "the library's lists changed";
        }

        ASSERT_NO_FATAL_FAILURE (row.finish());
    }
}

TEST_F (BankFileFailures, AnImportWhileAnotherProgramHoldsTheLibrarySaysItIsBusyAndTheWindowAnswersThroughout)
{
    ASSERT_NO_FATAL_FAILURE (start());
    ASSERT_NO_FATAL_FAILURE (holdTheLibraryElsewhere());
    const auto before = contentsOf (saveFolder());
    Ticks ticks;

    // Not a measure of speed: a window that stopped answering until the other program let
    // go (half a minute and more) is what it tells apart.
    constexpr double generousMilliseconds = 10000.0;
    const auto started = juce::Time::getMillisecondCounterHiRes();
    ticks.restart();
    ASSERT_TRUE (importByHand (bankFile));
    const auto said = juce::String (answerBox());
    EXPECT_LT (ticks.getLongestWaitMilliseconds(), generousMilliseconds) << "the window stopped answering";
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, generousMilliseconds) << "the answer came late";

    EXPECT_TRUE (said.startsWith ("Import failed | ")) << said;
    EXPECT_TRUE (said.contains ("busy in another program")) << said;
    EXPECT_EQ (before, contentsOf (saveFolder()));
    EXPECT_EQ (-1, store().findBank ("Lib"));

    // Once the other program is done, the same import goes through, and says nothing.
    ASSERT_NO_FATAL_FAILURE (letTheLibraryGo());
    ASSERT_TRUE (importByHand (bankFile));
    EXPECT_TRUE (waitUntil ([this] { return store().findBank ("Lib") >= 0; }, [this] { pumpMessages (5); }));
    pumpMessages (300);
    EXPECT_TRUE (openBoxes().empty()) << boxText (*openBoxes().back());
}

} // namespace
} // namespace vornix::test
