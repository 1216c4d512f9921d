// The browser's parts over a small fixture map: the list's order and filter as tables, the bar's
// and the morph pad's commands, the type filter's buttons, the zoom that keeps the view's centre,
// and the browser's history and snapshots counted in loads.

#include "support/MapTestSupport.h"
#include "support/MachineNeeds.h"
#include "support/MessagePump.h"
#include "support/VirtualDisplay.h"

#include <BrowserCommands.h>
#include <BrowserPictures.h>
#include <CPresetBrowser.h>

#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <functional>

using namespace vornix;
using test::mapEntry;

namespace {

/** The commands a broadcaster sends, as they arrive. */
struct CommandLog final : juce::ActionListener
{
    // Commands are kept in the order they arrive, repeats included, so a test can wait for a given
    // count and then compare the whole sequence.
    void actionListenerCallback (const juce::String& command) override { commands.add (command); }
    juce::StringArray commands;
};

/** Holds Shift (or nothing) as JUCE's current modifier keys for its life. */
struct HeldKeys
{
    // The modifier state is one static value for the whole process, and JUCE's clicks are handled
    // through messages. The object must therefore live until the click it is meant for has been
    // handled, not just until triggerClick returns.
    explicit HeldKeys (juce::ModifierKeys keys) { juce::ModifierKeys::currentModifiers = keys; }
    // Clears all modifiers instead of restoring the earlier ones, so a nested HeldKeys would end
    // the hold of the outer one.
    ~HeldKeys() { juce::ModifierKeys::currentModifiers = {}; }
};

const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);

/** Five presets of four types. */
std::vector<PresetMapEntry> fixtureEntries()
{
    // Tests depend on this order as well as on the ids: row 2 is "Bass" and table index 3 is
    // "Odd". The names mix cases so that byte order (Bass, Keys, Lead, Odd, bassLow) differs from
    // table order, and two presets share type 2 so that a filter can keep more than one row.
    return { mapEntry (1001001, 2, 100, 100, "bassLow"), mapEntry (1001002, 3, 900, 120, "Lead"),
             mapEntry (1001003, 2, 500, 500, "Bass"), mapEntry (1001004, 0, 700, 800, "Odd"),
             mapEntry (1001005, 11, 300, 900, "Keys") };
}

/** JUCE's messages on a display of the test's own: the browser's windows and cursors need one. */
class OnDisplay : public test::FreshXdgFolders
{
protected:
    // GoogleTest calls this after the constructors, so a derived fixture's constructor has already
    // done its work by the time the display is checked here.
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    }

    /** Runs the messages until done holds (what a click or a command asked of the message
        thread has come, some of it through a message of its own), then what that queued
        meanwhile. */
    static bool runUntil (const std::function<bool()>& done) { return test::pumpMessagesUntil (done) && test::runQueuedMessages(); }

    // Declared before the messages, so the display is there when they start and goes away only
    // after they have ended.
    test::VirtualDisplay display;
    test::MessagePump messages;
};

// A whole browser over the five fixture presets. Its instrument records the loads asked of it in
// loadedIds, which lets the tests count loads as well as look at the resulting state.
class BrowserParts : public OnDisplay
{
protected:
    BrowserParts()
    {
        // The cache has to be written before the browser is made: the browser's map then holds
        // these five entries without the test building a map.
        test::writeMapCache (instrument, fixtureEntries());
        browser = std::make_unique<CPresetBrowser> (&instrument);
        // What the browser asked of the message thread as it was made (its first zoom).
        EXPECT_TRUE (test::runQueuedMessages());
    }

    // Returns the address inside the map's own table. The browser, its list and its histories hand
    // out the same addresses, so tests compare entries by pointer.
    const PresetMapEntry* entry (int id) { return browser->getMap().getTable().findEntry (id); }

    // The names in the order the list shows them, after its type filter and its sort, which lets
    // one comparison check both.
    std::vector<juce::String> listedNames()
    {
        std::vector<juce::String> names;

        for (auto* e : browser->getList().getRows())
            names.push_back (e->name);

        return names;
    }

    // Declared before the browser, which keeps a pointer to it: members are destroyed in reverse
    // order, so the browser goes first.
    test::FixtureSoundMap instrument;
    std::unique_ptr<CPresetBrowser> browser;
};

} // namespace

TEST (PresetList, EntriesCompareByColumnAsTheListSortsThem)
{
    // The two differ in each compared property: types 3 and 1, and names where 'Z' (90) comes
    // before 'a' (97) only when case is not folded.
    const auto upper = mapEntry (1, 3, 0, 0, "Zeta"), lower = mapEntry (2, 1, 0, 0, "alpha");
    // The first byte of the accented name is 0xc3, which is 195 unsigned and above 'z' (122). Read
    // as a signed char it would be -61, and the name comparison would come out the other way
    // round.
    auto accented = mapEntry (3, 2, 0, 0, "\xc3\xa9t\xc3\xa9"), plain = mapEntry (4, 2, 0, 0, "zz");
    accented.setAuthor ("Bank B");
    plain.setAuthor ("Bank A");
    // The index in this array is the slot, which is not the rank the column sorts by: slots 0, 1,
    // 2 and 3 have ranks 2, 4, 3 and 1.
    const PresetMapEntry* slots[4] = { &upper, &accented, &plain, &lower };   // North, East, South, West

    struct Case
    {
        const PresetMapEntry* a;
        const PresetMapEntry* b;
        // The size of the key picks the column (1 name, 2 type, 3 author, 4 snapshot) and a
        // negative sign turns the result round. For plain and accented under -4 the ranks are 3
        // and 4, which gives -1 ascending and so 1 here.
        int key;
        int expected;
    };

    const Case cases[] = {
        { &upper, &lower, 1, -1 },      // upper case before lower case: byte order
        { &upper, &lower, -1, 1 },      // descending
        { &plain, &accented, 1, -1 },   // a byte above 127 is large, not negative
        { &upper, &upper, 1, 0 },
        { &upper, &lower, 2, 1 },       // types 3 and 1
        { &accented, &plain, 2, 0 },
        { &accented, &plain, 3, 1 },    // authors compare as names
        { &upper, &accented, 4, -1 },   // North (2) before East (4)
        { &lower, &upper, 4, -1 },      // West (1) before North (2)
        { &plain, &accented, -4, 1 },   // South (3) after East (4) descending
        { &upper, &lower, 7, 0 },       // no such column
        { &upper, &lower, 0, 0 },       // table order
    };

    // The results are compared for equality, not just for sign, so compareEntries has to return
    // exactly -1, 0 or 1.
    for (const auto& c : cases)
        EXPECT_EQ (c.expected, CPresetListComponent::compareEntries (*c.a, *c.b, c.key, &slots))
            << c.a->name << " / " << c.b->name << " by " << c.key;
}

TEST (PresetList, SnapshotRanksAreTheMemoryNumbers)
{
    const auto n = mapEntry (1, 0, 0, 0, "n"), e = mapEntry (2, 0, 0, 0, "e"), s = mapEntry (3, 0, 0, 0, "s"),
               w = mapEntry (4, 0, 0, 0, "w"), none = mapEntry (5, 0, 0, 0, "none");
    const PresetMapEntry* slots[4] = { &n, &e, &s, &w };
    // One preset may sit in several slots. Here e is in slots 1 and 3, with ranks 4 and 1; the
    // search goes up from slot 0 and passes over the empty ones, so the answer is 4 and not the
    // lower rank.
    const PresetMapEntry* twice[4] = { nullptr, &e, nullptr, &e };

    // Rank 0 means that no slot holds the preset, which is why the memory numbers start at 1.
    const std::pair<const PresetMapEntry*, int> ranks[] = { { &n, 2 }, { &e, 4 }, { &s, 3 }, { &w, 1 }, { &none, 0 } };

    for (auto [entry, rank] : ranks)
    {
        EXPECT_EQ (rank, CPresetListComponent::snapshotRank (entry, &slots)) << entry->name;
        // An unmarked preset gives two spaces, the same number of characters as a mark: n in slot
        // 0 gives "*2".
        EXPECT_EQ (rank == 0 ? juce::String ("  ") : "*" + juce::String (rank),
                   CPresetListComponent::getCellText (*entry, CPresetListComponent::snapColumn, &slots));
    }

    EXPECT_EQ (4, CPresetListComponent::snapshotRank (&e, &twice)) << "the first slot that holds it";
    // The array of slots itself may be null, which counts as no snapshots at all.
    EXPECT_EQ (0, CPresetListComponent::snapshotRank (&n, nullptr));
}

TEST_F (BrowserParts, ListShowsTheTypesOfTheMaskTakenModuloThirtyTwo)
{
    // A type from an edited cache (33: its bit is 1).
    browser->getMap().getTable()[3].type = 33;
    auto& list = browser->getList();
    // A type is shown when the bit for its number, taken modulo 32, is set in the mask. The fourth
    // mask is 2048 + 8, bits 11 and 3, and its rows still come in table order, not in the order of
    // the bits.
    const std::pair<int, std::vector<juce::String>> masks[] = {
        { allPresetTypes, { "bassLow", "Lead", "Bass", "Odd", "Keys" } },   // table order
        { 1 << 2, { "bassLow", "Bass" } },
        { 1 << 1, { "Odd" } },                                                // 33 & 31 = 1
        { 1 << 11 | 1 << 3, { "Lead", "Keys" } },
        { 0, {} },
    };

    for (const auto& [mask, names] : masks)
    {
        // The rows are read straight after this call with no messages run, so the list has to
        // filter within it.
        list.setTypeMask (mask);
        EXPECT_EQ (names, listedNames()) << mask;
        EXPECT_EQ ((int) names.size(), list.getNumRows());
    }

    // This entry's type was set to 33 above. The filter folds it to bit 1, yet the cell reads
    // "Other".
    EXPECT_EQ (juce::String ("Other"), CPresetListComponent::getCellText (*entry (1001004), CPresetListComponent::instrumentColumn, nullptr))
        << "a type without a name";
}

TEST_F (BrowserParts, SnapColumnSortsBySnapshotRankBothWays)
{
    // A snapshot command takes the current preset, so each choice has to come before its command.
    // The three slots are filled out of rank order on purpose: 2, then 4, then 1.
    browser->selectPreset (entry (1001002));
    browser->actionListenerCallback ("FN");   // Lead: North, 2
    browser->selectPreset (entry (1001003));
    browser->actionListenerCallback ("FE");   // Bass: East, 4
    browser->selectPreset (entry (1001005));
    browser->actionListenerCallback ("FW");   // Keys: West, 1

    auto& list = browser->getList();
    list.sortOrderChanged (CPresetListComponent::snapColumn, true);
    const auto ascending = listedNames();
    // The first two rows are the unmarked bassLow and Odd, both of rank 0. They are skipped here,
    // so their order between themselves is not checked.
    EXPECT_EQ ((std::vector<juce::String> { "Keys", "Lead", "Bass" }), std::vector<juce::String> (ascending.begin() + 2, ascending.end()))
        << "unmarked first, then West, North, East";

    list.sortOrderChanged (CPresetListComponent::snapColumn, false);
    const auto descending = listedNames();
    EXPECT_EQ ((std::vector<juce::String> { "Bass", "Lead", "Keys" }), std::vector<juce::String> (descending.begin(), descending.begin() + 3));
    // The direction is kept in the sign of the sort key, the same form that compareEntries takes.
    EXPECT_EQ (-CPresetListComponent::snapColumn, list.getSortKey());

    // The list keeps one sort key, so sorting by name replaces the snapshot order. "bassLow" comes
    // last because 'b' (98) is above every upper-case letter.
    list.sortOrderChanged (CPresetListComponent::nameColumn, true);
    EXPECT_EQ ((std::vector<juce::String> { "Bass", "Keys", "Lead", "Odd", "bassLow" }), listedNames()) << "byte order";
}

TEST_F (BrowserParts, ListRowChosenLoadsOnceAndAPresetChosenElsewhereOnlySelectsItsRow)
{
    auto& list = browser->getList();
    // Selecting a row in the table is a choice by the user: it reaches the browser at once and
    // loads the preset.
    list.getTable().selectRow (2);   // "Bass"
    EXPECT_EQ (std::vector<int> { 1001003 }, instrument.loadedIds);
    EXPECT_EQ (entry (1001003), browser->getCurrentEntry());
    EXPECT_EQ (entry (1001003), list.getCurrentEntry());

    // Choosing by id is for a preset the instrument has loaded itself. The row is selected to
    // match, but that selection must not come back as a choice, or the preset would be loaded a
    // second time.
    browser->selectPresetById (1001005);
    EXPECT_EQ (std::vector<int> { 1001003 }, instrument.loadedIds) << "already loaded by the instrument";
    EXPECT_EQ (4, list.getTable().getSelectedRow());
    EXPECT_EQ (entry (1001005), browser->getCurrentEntry());

    // The click report of a dot whose highlight a load changes is not a second choice.
    instrument.onLoad = [&] (int) { browser->selectPreset (entry (1001002)); };
    // While this load runs, the callback asks for preset 1001002. The browser drops a choice made
    // during a load, so only 1001001 is added to the loads and it stays current.
    browser->selectPreset (entry (1001001));
    instrument.onLoad = nullptr;
    EXPECT_EQ ((std::vector<int> { 1001003, 1001001 }), instrument.loadedIds);
    EXPECT_EQ (entry (1001001), browser->getCurrentEntry());
    // The history holds 1001003 and 1001005. The first choice had no preset before it to remember,
    // the choice by id remembered 1001003 although it loaded nothing, and the dropped choice left
    // no trace.
    EXPECT_EQ (2, browser->getBackHistory().size());

    list.setTypeMask (0);
    EXPECT_EQ (0, list.getNumRows());
    EXPECT_EQ (entry (1001001), browser->getCurrentEntry()) << "a filtered-out current entry stays current";
    EXPECT_EQ (0, instrument.getProcessCounter());
}

TEST_F (BrowserParts, HistoryGoesBackAndForwardAndAChoiceAfterBackEndsTheForwardList)
{
    auto& bar = browser->getBar();
    const auto* a = entry (1001001);
    const auto* b = entry (1001002);
    const auto* c = entry (1001003);

    // After these three choices the back list is a, b, the current preset is c and the forward
    // list is empty; the steps below start from there.
    browser->selectPreset (a);
    browser->selectPreset (b);
    browser->selectPreset (c);
    EXPECT_TRUE (bar.getPreviousButton().isEnabled());
    EXPECT_FALSE (bar.getNextButton().isEnabled());

    // Each step lands on the preset next to it in the history, whichever way it goes.
    struct Step
    {
        const char* command;
        const PresetMapEntry* lands;
        // Whether each button is enabled after the step, which follows from whether its list still
        // holds anything.
        bool previous, next;
        const char* what;
    };
    // Each step starts where the one before ended, so the order matters. The first "<" makes b
    // current and leaves a behind and c ahead; the second empties the back list, which is what
    // makes the third a step with nothing to do.
    const Step steps[] = {
        { "<", b, true, true, "back" },
        { "<", a, false, true, "back again: nothing left to go back to" },
        { "<", a, false, true, "an empty back list changes nothing" },
        { ">", b, true, true, "forward" },
        { ">", c, true, false, "forward again: nothing left to go forward to" },
        { ">", c, true, false, "an empty forward list changes nothing" },
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE (step.what);
        browser->actionListenerCallback (step.command);
        EXPECT_EQ (step.lands, browser->getCurrentEntry());
        EXPECT_EQ (juce::String (step.lands->name), bar.getNameField().getText());
        EXPECT_EQ (step.previous, bar.getPreviousButton().isEnabled());
        EXPECT_EQ (step.next, bar.getNextButton().isEnabled());
    }

    // From c this lands on b, with a behind and c ahead. Choosing a then puts b on the back list
    // and drops c, since the forward list belongs to a path that the new choice has left.
    browser->actionListenerCallback ("<");
    browser->selectPreset (a);
    EXPECT_TRUE (browser->getForwardHistory().isEmpty());
    EXPECT_FALSE (bar.getNextButton().isEnabled());

    // Choosing the current preset again is ignored: it adds neither a load nor a history entry, as
    // the next two checks show.
    browser->selectPreset (a);
    // Nine loads: three choices, two steps back, two forward, one more back and the last choice.
    // The two steps on empty lists add none.
    EXPECT_EQ ((std::vector<int> { 1001001, 1001002, 1001003, 1001002, 1001001, 1001002, 1001003, 1001002, 1001001 }),
               instrument.loadedIds)
        << "every step loads once; choosing the current preset loads nothing";
    EXPECT_EQ ((juce::Array<const PresetMapEntry*> { a, b }), browser->getBackHistory());

    browser->selectPresetById (424242);
    EXPECT_EQ (a, browser->getCurrentEntry()) << "an id that is not on the map";
}

TEST_F (BrowserParts, SnapshotsTakeRecallAndReplaceWithoutTouchingTheHistory)
{
    // The same command takes a snapshot when the slot is empty and recalls when it is filled, so
    // it also has to cope with an empty slot and no current preset, where it does nothing.
    browser->actionListenerCallback ("FN");
    EXPECT_EQ (0, browser->countSnapshots()) << "nothing to take without a current preset";

    const auto* a = entry (1001001);
    const auto* b = entry (1001002);
    browser->selectPreset (a);
    browser->actionListenerCallback ("FN");
    // "FN" is slot 0 for the browser and the morph pad but memory 2 on the bar. The checks below
    // follow one snapshot through all three.
    EXPECT_EQ (a, browser->getSnapshot (0));
    EXPECT_TRUE (browser->getBar().getLoadButton (2).isVisible()) << "memory 2 is North";
    EXPECT_FALSE (browser->getBar().getLoadButton (1).isVisible());
    EXPECT_EQ (a, browser->getMorpher().getSource (0));
    EXPECT_EQ (juce::String ("bassLow"), browser->getMorpher().getLabel (0).getText());
    EXPECT_TRUE (browser->getMorpher().getCornerButton (0).isVisible());
    EXPECT_EQ (2, browser->getMorpher().getCornerButton (0).getType());

    browser->selectPreset (b);
    // Copied before the recall: the back list holds a at this point. An ordinary choice of a would
    // add b to it, while a recall loads once and leaves the list as it was.
    const auto history = browser->getBackHistory();
    const auto loads = instrument.loadedIds.size();
    browser->actionListenerCallback ("FN");
    EXPECT_EQ (a, browser->getCurrentEntry()) << "a filled slot recalls";
    EXPECT_EQ (loads + 1, instrument.loadedIds.size());
    EXPECT_EQ (history, browser->getBackHistory());

    // The recall made a current, so b has to be chosen again before the lower-case command can
    // store it over a.
    browser->selectPreset (b);
    browser->actionListenerCallback ("fn");
    EXPECT_EQ (b, browser->getSnapshot (0)) << "lower case replaces";
    EXPECT_EQ (juce::String ("Lead"), browser->getMorpher().getLabel (0).getText());
    EXPECT_EQ (0, instrument.getProcessCounter());
}

TEST_F (BrowserParts, ViewsShowOneAtATimeAndTheMorphPadNeedsTwoSnapshots)
{
    EXPECT_TRUE (browser->getViewport().isVisible());
    EXPECT_FALSE (browser->getList().isVisible());
    EXPECT_FALSE (browser->getMorpher().isVisible());

    browser->actionListenerCallback ("SL");
    EXPECT_TRUE (browser->getList().isVisible());
    EXPECT_FALSE (browser->getViewport().isVisible());

    // Fills slots 0 and 2, so that the morph pad has two presets to work between when it is asked
    // for.
    browser->selectPreset (entry (1001001));
    browser->actionListenerCallback ("FN");
    browser->selectPreset (entry (1001002));
    browser->actionListenerCallback ("FS");
    browser->actionListenerCallback ("SMo");
    EXPECT_TRUE (browser->getMorpher().isVisible());
    EXPECT_FALSE (browser->getList().isVisible());

    // "SM" is also the start of "SMo", so the browser has to tell the two commands apart by the
    // whole text and not by the first letters.
    browser->actionListenerCallback ("SM");
    EXPECT_TRUE (browser->getViewport().isVisible());
    EXPECT_FALSE (browser->getMorpher().isVisible());
}

TEST_F (BrowserParts, ZoomKeepsTheCentreAndStaysInItsRange)
{
    auto& viewport = browser->getViewport();
    auto& slider = browser->getZoomSlider();
    EXPECT_FLOAT_EQ (1.0f, browser->getMap().getZoom()) << "zoomed to 1 once the messages ran";
    EXPECT_EQ (juce::String ("1.00"), slider.getTextFromValue (slider.getValue()));

    // Moved away from the corner first, so that keeping the centre can be told from simply keeping
    // the position.
    viewport.setViewPosition (300, 200);
    const auto before = viewport.getViewArea();
    const auto centre = before.toFloat().getCentre();
    // A synchronous notification makes the map and the viewport follow before the call returns, so
    // both can be read on the next lines without running messages.
    slider.setValue (2.0, juce::sendNotificationSync);
    // The map is 1024 pixels wide at zoom 1, hence 2048 here. Points on the map double with it, so
    // the centre in map pixels should double too, within one pixel for rounding to whole
    // positions.
    EXPECT_EQ (2048, browser->getMap().getWidth());
    const auto after = viewport.getViewArea().toFloat().getCentre();
    EXPECT_NEAR (centre.x * 2.0f, after.x, 1.0f);
    EXPECT_NEAR (centre.y * 2.0f, after.y, 1.0f);

    struct Step
    {
        const char* command;
        double from;
        double to;
    };

    // ZI and ZO move by 1 and stop at the ends of the range, 5 and 0.5; at an end the value stays
    // as it is. ZA goes to 1 and ZF to 0.5 wherever they start.
    const Step steps[] = { { "ZI", 2.0, 3.0 }, { "ZI", 5.0, 5.0 }, { "ZO", 0.5, 0.5 }, { "ZO", 3.0, 2.0 },
                           { "ZA", 3.0, 1.0 }, { "ZF", 3.0, 0.5 } };

    for (const auto& step : steps)
    {
        // Each row sets its own starting value, so the rows do not depend on one another.
        slider.setValue (step.from, juce::sendNotificationSync);
        browser->actionListenerCallback (step.command);
        // The slider hands its new value on to the map through a message.
        ASSERT_TRUE (test::runQueuedMessages());
        EXPECT_DOUBLE_EQ (step.to, slider.getValue()) << step.command << " from " << step.from;
        EXPECT_FLOAT_EQ ((float) step.to, browser->getMap().getZoom());
    }

    viewport.setViewPosition (100, 100);
    slider.setValue (0.7, juce::sendNotificationSync);
    slider.setValue (0.5, juce::sendNotificationSync);
    // At 0.5 the map is 512 pixels wide and there is nothing left to scroll, so the view has to
    // end at the origin even though it started at (100, 100) and went through 0.7.
    EXPECT_EQ (juce::Point<int> (0, 0), viewport.getViewPosition()) << "the whole map fits at 0.5";

    // The zoom buttons send the same commands.
    browser->getZoomButton (1).triggerClick();
    // triggerClick only queues the click, so the test waits for the value to leave 0.5. One step
    // in from there is 1.5, which shows that steps are added to the value and not rounded to whole
    // zooms.
    EXPECT_TRUE (runUntil ([&] { return slider.getValue() != 0.5; })) << "the click never reached the slider";
    EXPECT_DOUBLE_EQ (1.5, slider.getValue());
}

TEST_F (BrowserParts, TypeFilterReachesTheListAndTheMapOncePerChange)
{
    auto& filter = browser->getTypeFilter();
    // Chosen before any filtering, so that the later checks can show that hiding its row and dot
    // does not change the current preset.
    browser->selectPreset (entry (1001001));

    {
        // Shift has to stay held until the queued click has been handled, so the wait is inside
        // this block. The filter then shows the clicked type alone instead of adding it.
        const HeldKeys held (shift);
        filter.getTypeButton (2).triggerClick();   // Bass, alone
        ASSERT_TRUE (runUntil ([&] { return filter.getTypeMask() != allPresetTypes; })) << "the click never reached the filter";
    }

    EXPECT_EQ (1 << 2, filter.getTypeMask());

    // Showing one type alone has to switch off every other button as well as change the mask, or
    // the buttons would disagree with the list.
    for (int t = 0; t < CInstSelectorComponent::typeCount; ++t)
        EXPECT_EQ (t == 2, filter.getTypeButton (t).getToggleState()) << t;

    EXPECT_EQ ((std::vector<juce::String> { "bassLow", "Bass" }), listedNames());

    for (auto& dot : browser->getMap().getDots())
        EXPECT_EQ (dot->getType() == 2, dot->isVisible()) << dot->getEntry()->name;

    filter.getTypeButton (3).triggerClick();   // Lead too, without Shift
    // Each wait compares with the mask from the step before, so it cannot be satisfied by the old
    // state. Without Shift the click adds its type: 4 becomes 4 + 8 = 12, which lists bassLow,
    // Lead and Bass.
    ASSERT_TRUE (runUntil ([&] { return filter.getTypeMask() != 1 << 2; })) << "the click never reached the filter";
    EXPECT_EQ (1 << 2 | 1 << 3, filter.getTypeMask());
    EXPECT_EQ (3, browser->getList().getNumRows());

    // None hides everything and uncovers All; the current preset stays current.
    filter.getNoneButton().triggerClick();
    ASSERT_TRUE (runUntil ([&] { return filter.getTypeMask() != (1 << 2 | 1 << 3); })) << "the click never reached the filter";
    EXPECT_EQ (0, filter.getTypeMask());
    EXPECT_EQ (0, browser->getList().getNumRows());
    EXPECT_FALSE (filter.getNoneButton().isVisible());
    EXPECT_EQ (entry (1001001), browser->getCurrentEntry());
    EXPECT_EQ (juce::String ("bassLow"), browser->getBar().getNameField().getText());

    // The dot of the current preset is hidden as well, although that preset stays current and its
    // name stays on the bar.
    for (auto& dot : browser->getMap().getDots())
        EXPECT_FALSE (dot->isVisible());

    // The next load shows its dot whatever its type.
    browser->selectPreset (entry (1001005));
    // The mask is still 0, so only the loaded preset's dot shows.
    for (auto& dot : browser->getMap().getDots())
        EXPECT_EQ (dot->getEntry() == entry (1001005), dot->isVisible());

    filter.getAllButton().triggerClick();
    ASSERT_TRUE (runUntil ([&] { return filter.getTypeMask() != 0; })) << "the click never reached the filter";
    EXPECT_EQ (allPresetTypes, filter.getTypeMask());
    EXPECT_TRUE (filter.getNoneButton().isVisible());
    EXPECT_EQ (5, browser->getList().getNumRows());
}

using PresetBrowserBar = OnDisplay;

TEST_F (PresetBrowserBar, StartsEmptyAndSendsRecallOrStoreByShift)
{
    CPresetBrowserBar bar;
    // Called by hand because no parent gives this bar a size; the bounds compared below depend on
    // the layout.
    bar.resized();
    EXPECT_EQ (juce::String ("<preset>"), bar.getNameField().getText());
    EXPECT_FALSE (bar.getPreviousButton().isEnabled());
    EXPECT_FALSE (bar.getNextButton().isEnabled());

    // Memories are counted from 1 to 4, unlike the slots of the browser and the morph pad, which
    // run from 0 to 3.
    for (int m = 1; m <= 4; ++m)
    {
        EXPECT_TRUE (bar.getSaveButton (m).isVisible()) << m;
        EXPECT_FALSE (bar.getLoadButton (m).isVisible()) << m;
        EXPECT_EQ (bar.getSaveButton (m).getBounds(), bar.getLoadButton (m).getBounds()) << "the load button covers the save button";
    }

    // The memories run West, North, South, East, while the slots run North, East, South, West.
    // Both orders are in use, so the letter in the command is what ties a memory to its slot.
    const std::pair<int, const char*> memories[] = { { 1, "FW" }, { 2, "FN" }, { 3, "FS" }, { 4, "FE" } };

    for (auto [m, command] : memories)
    {
        // The second argument says whether Shift is held. It turns the command to lower case,
        // which means replace, and it does so for the save and the load button alike.
        EXPECT_EQ (juce::String (command), bar.getCommand (&bar.getSaveButton (m), false));
        EXPECT_EQ (juce::String (command).toLowerCase(), bar.getCommand (&bar.getSaveButton (m), true));
        EXPECT_EQ (juce::String (command).toLowerCase(), bar.getCommand (&bar.getLoadButton (m), true));
    }

    // A command that no button has is ignored.
    bar.setButtonEnabled ("nothing", false);
    bar.showSnapshotButton ("fn", true);
    EXPECT_FALSE (bar.getLoadButton (2).isVisible()) << "only upper-case commands name a load button";
    bar.showSnapshotButton ("FN", true);
    EXPECT_TRUE (bar.getLoadButton (2).isVisible());
    bar.setButtonEnabled (">", true);
    EXPECT_TRUE (bar.getNextButton().isEnabled());

    CommandLog log;
    bar.addActionListener (&log);
    // No messages run between this click and the next, so it is handled while Shift is held below.
    // It still sends "SL" in upper case: Shift changes only the snapshot commands here.
    bar.getShowListButton().triggerClick();
    // A click reaches its button through a message, and the button's command the listener
    // through another: Shift is held until the second has come.
    {
        const HeldKeys held (shift);
        bar.getLoadButton (2).triggerClick();
        ASSERT_TRUE (runUntil ([&] { return log.commands.size() == 2; })) << log.commands.joinIntoString (", ");
    }
    bar.getLoadButton (2).triggerClick();
    // Shift was released at the end of the block above, so the same button now sends its
    // upper-case command.
    ASSERT_TRUE (runUntil ([&] { return log.commands.size() == 3; })) << log.commands.joinIntoString (", ");
    EXPECT_EQ (juce::StringArray ({ "SL", "fn", "FN" }), log.commands);
}

using MorphPad = OnDisplay;

TEST_F (MorphPad, StartsEmptyAndItsCornersRecallEvenWithShift)
{
    test::FixtureSoundMap instrument;
    CMorpherComponent pad (&instrument);

    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ (juce::String ("<no preset loaded>"), pad.getLabel (slot).getText());
        EXPECT_FALSE (pad.getCornerButton (slot).isVisible());
    }

    const auto entry = mapEntry (7, 5, 0, 0, "Bell");
    // Slot 3 is West. Giving it a preset is what makes its corner button appear.
    pad.setSnapshot (&entry, 3);
    EXPECT_TRUE (pad.getCornerButton (3).isVisible());
    // The button's centre is at (50, 256) and the source position at (32, 256): both lie at the
    // middle of the pad's 512-pixel height, with the source further out towards the edge.
    EXPECT_EQ (juce::Rectangle<int> (34, 240, 32, 32), pad.getCornerButton (3).getBounds()) << "West";
    EXPECT_EQ (juce::Point<float> (32.0f, 256.0f), pad.getSourcePosition (3));

    CommandLog log;
    pad.addActionListener (&log);
    {
        // The bar's load button would send "fw" under Shift. The pad's corner must still send
        // "FW", so that clicking it can only recall and never replace the snapshot.
        const HeldKeys held (shift);
        pad.getCornerButton (3).triggerClick();
        ASSERT_TRUE (runUntil ([&] { return ! log.commands.isEmpty(); })) << "the click never reached the listener";
    }
    EXPECT_EQ (juce::StringArray ({ "FW" }), log.commands);
}

using BrowserPictureSet = OnDisplay;

TEST_F (BrowserPictureSet, EveryPictureOfTheBrowserIsDrawnAtItsSize)
{
    struct Picture
    {
        // A string of its own, not a pointer, because the names of the pressed pictures are put
        // together below.
        std::string name;
        int width;
        int height;
    };

    std::vector<Picture> pictures = { { "browser-bar", 640, 30 }, { "browser-morph-pad", 512, 512 }, { "browser-morph-cursor", 16, 16 } };

    for (const char* zoom : { "browser-zoom-out", "browser-zoom-in", "browser-actual-size", "browser-fit" })
    {
        pictures.push_back ({ zoom, 34, 23 });
        pictures.push_back ({ std::string (zoom) + "-pressed", 34, 23 });
    }

    // Each of these eleven names stands for two pictures of one size, the second with "-pressed"
    // added to its name.
    for (const char* button : { "browser-all", "browser-none", "browser-previous", "browser-next", "browser-show-map",
                                "browser-show-list", "browser-show-morpher", "browser-save-1", "browser-save-2", "browser-save-3",
                                "browser-save-4" })
    {
        pictures.push_back ({ button, 38, 23 });
        pictures.push_back ({ std::string (button) + "-pressed", 38, 23 });
    }

    // The load buttons are looked up under their plain names only.
    for (const char* load : { "browser-load-1", "browser-load-2", "browser-load-3", "browser-load-4" })
        pictures.push_back ({ load, 38, 23 });

    for (const auto& p : pictures)
    {
        const auto image = getBrowserPicture (p.name.c_str());
        // An invalid image ends the test here with the picture's name; otherwise it would go on to
        // report a size of zero.
        ASSERT_TRUE (image.isValid()) << p.name;
        EXPECT_EQ (p.width, image.getWidth()) << p.name;
        EXPECT_EQ (p.height, image.getHeight()) << p.name;
    }
}
