// Two programs on one data folder: this one with the editor open and a library menu open on
// the screen, another (an instance of the plug-in in a process of its own) changing the store
// meanwhile. The menu stays open, also when this program reads the other's change at its
// next check of the store (about every two seconds), and the entry the user then clicks acts
// on the store as it is by then, where the names it shows stand: two presets, each with its
// own sound, or, when what the entry names is gone, a box that says so and nothing made.
//
// Each race runs in three orders: the other program's change before this one has read it
// (its menu and its lists as they were), after this one's check of the store has read it
// with the menu open, and sent at the moment of the click.

#include "editor/support/ToolbarTestSupport.h"
#include "support/StoreProcess.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vornix::test {
namespace {

using T = VornakToolbar;
using Lines = std::vector<std::string>;

/** When the other program's change comes, against this program's check of the store. */
enum class Order
{
    /** Answered before the click, with no check of the store in between. */
    unread,
    /** Answered, then this program's check of the store reads it, then the click. */
    read,
    /** Sent at the moment of the click. */
    atOnce
};

const char* nameOf (Order order)
{
    return order == Order::unread ? "unread" : order == Order::read ? "read with the menu open" : "at once";
}

class MenuRaces : public CommandsByHand
{
protected:
    /** Bank Mine with sub-bank Leads (one, two) and bank Yours with Bass (y1). */
    void start()
    {
        ASSERT_TRUE (user.isAvailable()) << "no XTest extension on the display";
        dataRoot.deleteRecursively();
        dataRoot.createDirectory();
        writeStore ({ { "Mine", false, { { "Leads", { "one", "two" } } } }, { "Yours", false, { { "Bass", { "y1" } } } } });
        ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));
        window = &showEditorWindow();
        // A musician's edit of the sound, which the entry is to store.
        plugin().setParameterAutomated (param::kVolume, 0.42f);
        tick();
        ASSERT_TRUE (toolbar->isModified());
        other.emplace (VORNIX_PLUGIN_STORE_INSTANCE);
        ASSERT_EQ ("ready", other->readLine());
        ASSERT_EQ ("Mine/Leads/two", other->ask ("select 0 0 1"));
        ASSERT_EQ ("ok", other->ask ("set " + std::to_string (param::kVolume) + " 0.6"));
    }

    void finish()
    {
        if (other.has_value())
        {
            EXPECT_EQ ("", other->ask ("quit"));
        }
        other.reset();
        vornix.reset();
    }

    /**
        Opens the menu through path with the pointer; the other program runs command in the
        order given; then the user clicks the last entry of path, which must still show.
        Returns the other program's answer.
    */
    std::string race (MenuOf menuOf, const Lines& path, const std::string& command, Order order)
    {
        // The toolbar's menu now: one built again afterwards is another.
        const auto menu = [&] { return (toolbar->*menuOf)(); };
        COptionMenu* opened = menu();
        juce::Component* shown = openMenuByHand (opened, path);
        if (shown == nullptr)
            return "(no menu)";
        const Lines before = memoryTree (store());
        std::string answer;
        if (order != Order::atOnce)
            answer = other->ask (command);
        if (order == Order::read)
        {
            // Ticks until this program's check of the store reads the other's change. A check
            // that finds the store held (by the other program's own work after its answer)
            // reads nothing and leaves it to the next one, some storeQueryRestart ticks later:
            // a count of ticks run in a moment could pass every check while the store is held.
            EXPECT_TRUE (waitUntil ([&] { return memoryTree (store()) != before; }, [this] { tick(); }))
                << "this program never read the other's change";
            // The next tick takes the news to the toolbar, whose idle would then build its
            // menus anew, were one not open; and what these asked of the message thread runs.
            tick();
            EXPECT_TRUE (runQueuedMessages()) << "the window's messages stopped";
        }
        else
        {
            EXPECT_EQ (before, memoryTree (store())) << "this program has read the other's change already";
        }
        EXPECT_TRUE (menu() == opened && opened->isOpen()) << "the menu closed by itself";
        EXPECT_EQ (shown, newestMenuWindow()) << "the menu closed by itself";
        if (order == Order::atOnce)
            other->send (command);
        EXPECT_TRUE (clickEntryByHand (opened, shown, path.back())) << "the click chose nothing";
        if (order == Order::atOnce)
            answer = other->readLine();
        // What the entry's command asked of the message thread (a box) has run.
        EXPECT_TRUE (runQueuedMessages()) << "the window's messages stopped";
        tick();
        return answer;
    }

    /** The presets of a sub-bank on disk by name, with the volume each file holds. */
    std::map<std::string, float> volumesIn (const std::string& bank, const std::string& subBank)
    {
        std::map<std::string, float> volumes;
        for (int b = 0; file ("save\\P" + juce::String (b) + "\\NomPreset").existsAsFile(); ++b)
        {
            const juce::String bankPath = "save\\P" + juce::String (b);
            if (readBytes (bankPath + "\\NomPreset") != bank)
                continue;
            for (int s = 0; file (bankPath + "\\B" + juce::String (s) + "\\NomBanque").existsAsFile(); ++s)
            {
                const juce::String subBankPath = bankPath + "\\B" + juce::String (s);
                if (readBytes (subBankPath + "\\NomBanque") != subBank)
                    continue;
                for (int p = 0; file (subBankPath + "\\I" + juce::String (p) + "\\NomInstrument").existsAsFile(); ++p)
                {
                    const juce::String preset = subBankPath + "\\I" + juce::String (p);
                    const std::string text = readBytes (preset + "\\Parametres");
                    const auto at = text.find ("VOLUME_GENERAL ");
                    volumes[readBytes (preset + "\\NomInstrument")] =
                        at == std::string::npos ? -1.0f : juce::String (text.substr (at + 15, 24)).getFloatValue();
                }
            }
        }
        return volumes;
    }

    std::optional<StoreProcess> other;
};

constexpr Order kOrders[] = { Order::unread, Order::read, Order::atOnce };

TEST_F (MenuRaces, ANewPresetChosenWhileTheOtherProgramMakesOneIsASecondPresetWithThisProgramsSound)
{
    for (const Order order : kOrders)
    {
        SCOPED_TRACE (nameOf (order));
        ASSERT_NO_FATAL_FAILURE (start());
        const std::string made = race (&T::getPresetMenu, { "New preset ..." }, "new 0 0", order);
        ASSERT_EQ ("0 Mine/Leads/", made.substr (0, 13));
        const std::string theirs = made.substr (13);
        const std::string ours = shownName (T::kPresetName);
        EXPECT_EQ ((std::set<std::string> { "Default0", "Default1" }), (std::set<std::string> { theirs, ours }));
        EXPECT_FALSE (toolbar->isModified()) << "the sound is stored";
        EXPECT_TRUE (openBoxes().empty());
        const auto volumes = volumesIn ("Mine", "Leads");
        EXPECT_EQ (4u, volumes.size());
        EXPECT_NEAR (0.42f, volumes.count (ours) ? volumes.at (ours) : -1.0f, 1.0e-4f);
        EXPECT_NEAR (0.6f, volumes.count (theirs) ? volumes.at (theirs) : -1.0f, 1.0e-4f);
        finish();
    }
}

TEST_F (MenuRaces, SaveAsANewPresetOfASubBankThatMovedIsMadeInThatSubBank)
{
    // The other program's new sub-bank Default0 sorts before Leads, which moves down a place.
    for (const Order order : kOrders)
    {
        SCOPED_TRACE (nameOf (order));
        ASSERT_NO_FATAL_FAILURE (start());
        const std::string made = race (&T::getSaveAsMenu, { "Mine", "Leads", "New preset ..." }, "newsubbank 0", order);
        EXPECT_EQ ("0 Mine/Default0/Default0", made);
        EXPECT_EQ ("Leads", shownName (T::kSubBankName));
        EXPECT_EQ ("Default0", shownName (T::kPresetName));
        EXPECT_FALSE (toolbar->isModified()) << "the sound is stored";
        EXPECT_TRUE (openBoxes().empty());
        const auto leads = volumesIn ("Mine", "Leads");
        EXPECT_EQ (3u, leads.size());
        EXPECT_NEAR (0.42f, leads.count ("Default0") ? leads.at ("Default0") : -1.0f, 1.0e-4f);
        EXPECT_EQ (1u, volumesIn ("Mine", "Default0").size()) << "the other program's sub-bank holds its preset alone";
        finish();
    }
}

TEST_F (MenuRaces, ANewPresetInABankTheOtherProgramDeletedSaysSoAndMakesNothing)
{
    for (const Order order : kOrders)
    {
        SCOPED_TRACE (nameOf (order));
        ASSERT_NO_FATAL_FAILURE (start());
        EXPECT_EQ ("ok", race (&T::getPresetMenu, { "New preset ..." }, "deletebank 0", order));
        // At once, this program's preset may come first, and go with the bank: no box then.
        // The race has run what the entry asked of the message thread: a box has come by then.
        if (! openBoxes().empty())
        {
            EXPECT_EQ ("Unable to create the preset | \"Mine\" is no longer in the library: another program may have deleted or renamed it. | OK",
                       boxText (*openBoxes().back()));
            answer (1);
            EXPECT_TRUE (toolbar->isModified()) << "the sound is stored nowhere";
        }
        else
        {
            EXPECT_STREQ (nameOf (Order::atOnce), nameOf (order)) << "the entry did nothing and said nothing";
        }
        EXPECT_EQ ((Lines { "P0 Yours USER", "P0 B0 Bass", "P0 B0 I0 y1" }), diskTree()) << "nothing made anew";
        finish();
    }
}

} // namespace
} // namespace vornix::test
