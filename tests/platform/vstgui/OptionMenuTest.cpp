// Option menus open as JUCE pop-ups; the user's choice reaches the listener of the menu
// that holds the entry, with the chosen sub-menu and entry.

#include "support/EditorTestSupport.h"
#include "support/MachineNeeds.h"
#include "support/VirtualDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace vornix::test {
namespace {

class OptionMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
        juce.emplace();
        frame = new CFrame (CRect (0, 0, 300, 200), nullptr, nullptr);
        root = new COptionMenu (CRect (10, 10, 60, 30), &listener, 256, nullptr, nullptr, kMultipleCheckStyle);
        for (const char* bank : { "Factory", "User" })
        {
            auto* subBanks = new COptionMenu (CRect(), &listener, 257);
            for (const char* subBank : { "Basses", "Leads" })
            {
                auto* presets = new COptionMenu (CRect(), &listener, 258);
                for (const char* preset : { "First", "Second", "Third" })
                    presets->addEntry (preset);
                subBanks->addEntry (presets, subBank);
                presets->forget();
            }
            root->addEntry (subBanks, bank);
            subBanks->forget();
        }
        root->addSeparator();
        root->addEntry ("New bank ...");
        frame->addView (root);
    }

    void TearDown() override
    {
        if (frame != nullptr)
            frame->forget();
        if (juce)
            juce->runQueued();
    }

    /** The newest pop-up window of JUCE's desktop (a sub-menu opens over its parent). */
    juce::Component* newestPopup() const
    {
        auto& desktop = juce::Desktop::getInstance();
        juce::Component* newest = desktop.getNumComponents() > 0 ? desktop.getComponent (desktop.getNumComponents() - 1) : nullptr;
        return newest != &frame->getComponent() ? newest : nullptr;
    }

    /** Presses keys in the newest pop-up, one after the other, the last of them closing
        the menu, then runs JUCE's messages until the menu has closed and what its closing
        queued has run. (A pop-up closes itself once no window of the process has the
        keyboard focus, which JUCE checks only while its messages run: the keys go in before
        that.) */
    void press (std::initializer_list<int> keys)
    {
        for (int key : keys)
        {
            juce::Component* popup = newestPopup();
            ASSERT_NE (nullptr, popup);
            popup->keyPressed (juce::KeyPress (key));
        }
        EXPECT_TRUE (juce->runUntil ([this] { return ! root->isOpen() && newestPopup() == nullptr; })) << "the menu stays open";
        EXPECT_TRUE (juce->runQueued());
    }

    VirtualDisplay display;
    std::optional<HostThreadMessages> juce;
    RecordingListener listener;
    CFrame* frame = nullptr;
    COptionMenu* root = nullptr;
};

TEST_F (OptionMenus, AChoiceInANestedSubMenuReachesItsListenerWithTheSubMenuAndEntry)
{
    root->takeFocus();
    ASSERT_TRUE (root->isOpen());
    // User, then its second sub-bank (Leads), then its third preset.
    press ({ juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::rightKey, juce::KeyPress::downKey,
             juce::KeyPress::rightKey, juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey });

    COptionMenu* leads = root->getSubMenu (1)->getSubMenu (1);
    ASSERT_EQ (1u, listener.controls.size());
    EXPECT_EQ (leads, listener.controls[0]);
    EXPECT_EQ (258, listener.controls[0]->getTag());
    EXPECT_EQ (2.0f, listener.values[0]);
    long index = -1;
    EXPECT_EQ (leads, root->getLastItemMenu (index));
    EXPECT_EQ (2, index);
    EXPECT_FALSE (root->isOpen());
}

TEST_F (OptionMenus, AnEntryOfTheMenuItselfAndAClosedMenu)
{
    // The entry after the separator is the menu's own fourth entry.
    root->takeFocus();
    press ({ juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey });
    ASSERT_EQ (1u, listener.controls.size());
    EXPECT_EQ (root, listener.controls[0]);
    EXPECT_EQ (3, root->getCurrentIndex());

    // Escape closes the menu and tells nobody.
    root->takeFocus();
    press ({ juce::KeyPress::escapeKey });
    EXPECT_EQ (1u, listener.controls.size());
    EXPECT_FALSE (root->isOpen());
}

TEST_F (OptionMenus, AMenuRemovedWhileOpenIsClosedAndForgotten)
{
    root->takeFocus();
    ASSERT_TRUE (root->isOpen());
    frame->removeView (root);
    // The pop-up goes by a message; a choice it reported would be queued by then.
    EXPECT_TRUE (juce->runUntil ([this] { return newestPopup() == nullptr; }));
    EXPECT_TRUE (juce->runQueued());
    EXPECT_TRUE (listener.controls.empty());
    EXPECT_EQ (nullptr, newestPopup());
}

TEST (OptionMenuEntries, EntriesSeparatorsChecksAndRemoval)
{
    RecordingListener listener;
    auto* menu = new COptionMenu (CRect(), &listener, 1, nullptr, nullptr, kMultipleCheckStyle);
    menu->addEntry ("Connect");
    menu->addSeparator();
    menu->addEntry ("Remove connection");
    menu->addEntry ("Bypass default connection", -1, COptionMenu::kDisabled);
    menu->addEntry ("First", 0);
    EXPECT_EQ (5, menu->getNbEntries());
    EXPECT_STREQ ("First", menu->getEntry (0));
    EXPECT_TRUE (menu->isSeparator (2));
    EXPECT_FALSE (menu->isEntryEnabled (4));
    EXPECT_EQ (nullptr, menu->getEntry (5));

    menu->checkEntry (1, true);
    menu->checkEntryAlone (3);
    EXPECT_FALSE (menu->isCheckEntry (1));
    EXPECT_TRUE (menu->isCheckEntry (3));

    // Removing every entry after the first, as the cable menus do.
    while (menu->getNbEntries() > 1)
        menu->removeEntry (1);
    EXPECT_EQ (1, menu->getNbEntries());
    EXPECT_FALSE (menu->removeEntry (3));

    // A choice made for the menu (as its pop-up does) is its value and its listener hears it.
    menu->chooseEntry (menu, 0);
    ASSERT_EQ (1u, listener.controls.size());
    long index = -1;
    EXPECT_EQ (menu, menu->getLastItemMenu (index));
    EXPECT_EQ (0, index);
    menu->chooseEntry (menu, 7);
    EXPECT_EQ (1u, listener.controls.size());
    menu->forget();
}

} // namespace
} // namespace vornix::test
