#pragma once

#include "CVornix.h"
#include "ToolbarTextEdit.h"
#include "VornakToolbar.h"
#include "support/EditorInstance.h"
#include "support/MessagePump.h"
#include "support/ScreenPointer.h"
#include "support/SettledWindow.h"
#include "support/StoreFixture.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace vornix::test {

/** A display of the test's own (with a window manager unless asked otherwise), up before
    JUCE starts: the toolbar's boxes and file choosers are real windows. */
struct OwnDisplay
{
    explicit OwnDisplay (VirtualDisplay::WindowManager manager) : display (manager) {}

    VirtualDisplay display;
};

/** The pop-up menu opened last on the screen (JUCE's menu window), or null. */
inline juce::Component* newestMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (juce::Component* window = desktop.getComponent (i); window->getName() == "menu" && window->isShowing())
            return window;
    return nullptr;
}

/** The entry of an open menu window that shows this text (as its item describes itself to
    assistive technologies), or null. */
inline juce::Component* entryOf (juce::Component* menuWindow, const std::string& text)
{
    for (juce::Component* item : menuWindow != nullptr ? menuWindow->getChildren() : juce::Array<juce::Component*>())
        if (juce::AccessibilityHandler* handler = item->getAccessibilityHandler();
            handler != nullptr && handler->getTitle().toStdString() == text)
            return item;
    return nullptr;
}

/** The entries of a menu as a user reads them: "-" for a separator, "name >" for an entry
    that opens a menu, "[x] " before a ticked entry. */
inline std::vector<std::string> entriesOf (const COptionMenu* menu)
{
    std::vector<std::string> entries;
    if (menu == nullptr)
        return entries;
    for (long i = 0; i < menu->getNbEntries(); ++i)
    {
        if (menu->isSeparator (i))
        {
            entries.emplace_back ("-");
            continue;
        }
        std::string text = menu->getEntry (i);
        if (menu->getSubMenu (i) != nullptr)
            text += " >";
        entries.push_back ((menu->isEntryTicked (i) ? "[x] " : "") + text);
    }
    return entries;
}

/** The sub-menu an entry of that text opens, or null. */
inline COptionMenu* subMenuOf (const COptionMenu* menu, const std::string& text)
{
    for (long i = 0; menu != nullptr && i < menu->getNbEntries(); ++i)
        if (menu->getSubMenu (i) != nullptr && text == menu->getEntry (i))
            return menu->getSubMenu (i);
    return nullptr;
}

/** Chooses an entry as the user does in the menu's pop-up: through the sub-menus whose
    texts lead to it, then the entry of the last text. False when there is no such entry. */
inline bool choose (COptionMenu* root, const std::vector<std::string>& path)
{
    COptionMenu* menu = root;
    for (std::size_t level = 0; level < path.size(); ++level)
    {
        long found = -1;
        for (long i = 0; menu != nullptr && i < menu->getNbEntries(); ++i)
            if (! menu->isSeparator (i) && path[level] == menu->getEntry (i))
                found = i;
        if (found < 0)
            return false;
        if (level + 1 < path.size())
        {
            menu = menu->getSubMenu (found);
            continue;
        }
        if (menu->getSubMenu (found) != nullptr)
            return false;
        root->chooseEntry (menu, found);
        return true;
    }
    return false;
}

/** Hands the plug-in MIDI messages (status, data 1, data 2) as a host's audio thread does. */
inline void handMidi (CVornix& plugin, std::initializer_list<std::array<int, 3>> messages)
{
    std::vector<VstMidiEvent> events;
    for (const auto& m : messages)
    {
        VstMidiEvent e {};
        e.type = kVstMidiType;
        e.byteSize = sizeof (VstMidiEvent);
        e.midiData[0] = (char) m[0];
        e.midiData[1] = (char) m[1];
        e.midiData[2] = (char) m[2];
        events.push_back (e);
    }
    std::vector<char> list (sizeof (VstEvents) + events.size() * sizeof (VstEvent*), 0);
    auto* vstEvents = reinterpret_cast<VstEvents*> (list.data());
    vstEvents->numEvents = (int) events.size();
    for (std::size_t i = 0; i < events.size(); ++i)
        vstEvents->events[i] = reinterpret_cast<VstEvent*> (&events[i]);
    plugin.processEvents (vstEvents);
}

/** The message boxes on the screen now, oldest first. */
inline std::vector<juce::AlertWindow*> openBoxes()
{
    std::vector<juce::AlertWindow*> boxes;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
            if (box->isCurrentlyModal (false))
                boxes.push_back (box);
    return boxes;
}

/** What a box says: "title | message | button, button". */
inline std::string boxText (juce::AlertWindow& box)
{
    juce::StringArray buttons;
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.add (button->getButtonText());
    // The box describes itself as its title, ". " and its message.
    const juce::String message = box.getDescription().fromFirstOccurrenceOf (box.getName() + ". ", false, false);
    return (box.getName() + " | " + message + " | " + buttons.joinIntoString (", ")).toStdString();
}

/**
    The editor's window of an instance on the user's store, opened on the test's thread as
    a host opens it, with its toolbar. The store is written first by the test.
*/
class EditorWithToolbar : public OwnDisplay, public StoreFixture
{
protected:
    explicit EditorWithToolbar (VirtualDisplay::WindowManager manager = VirtualDisplay::WindowManager::openbox)
        : OwnDisplay (manager)
    {
    }

    void TearDown() override
    {
        vornix.reset();
        // The window's last messages, with the test's thread still JUCE's.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr)
            pumpMessages (20);
    }

    /** Gives each preset of the banks a parameter file that sets its volume: preset n of
        the store (counted over all banks) plays at volumeOf (n). */
    void writeStore (const std::vector<BankSpec>& banks)
    {
        writeTree (banks);
        int n = 0;
        for (std::size_t b = 0; b < banks.size(); ++b)
            for (std::size_t s = 0; s < banks[b].subBanks.size(); ++s)
                for (std::size_t p = 0; p < banks[b].subBanks[s].second.size(); ++p)
                    writeBytes ("save\\P" + juce::String ((int) b) + "\\B" + juce::String ((int) s) + "\\I" + juce::String ((int) p)
                                    + "\\Parametres",
                                "VOLUME_GENERAL " + std::to_string (volumeOf (n++)) + "\n");
    }

    static float volumeOf (int n) { return 0.05f + 0.01f * (float) n; }

    /** Builds the instance on the store, selects (bank, sub-bank, preset) and opens the
        editor's window, in the host's window given (by default in none). */
    void openEditor (int bank, int subBank, int preset, void* hostWindow = nullptr)
    {
        vornix.emplace (std::initializer_list<std::pair<const char*, const char*>> {}, std::string(), true);
        ASSERT_FALSE (vornix->instrument->constructionFailed());
        vornix->instrument->selectBankSubBankPreset (bank, subBank, preset);
        ASSERT_TRUE (editor().open (hostWindow));
        toolbar = editor().getToolbar();
        ASSERT_NE (nullptr, toolbar);
        tick();
    }

    /** Puts the open editor's window on the screen at (40, 40), where menus and windows
        it opens stand over it; returns it once the window manager has put it there. */
    juce::Component& showEditorWindow()
    {
        juce::Component& window = editor().getFrame()->getComponent();
        const auto size = window.getBounds();
        window.addToDesktop (0);
        window.setTopLeftPosition (40, 40);
        window.setVisible (true);
        EXPECT_TRUE (waitUntilSettled (window, size.getWidth(), size.getHeight()))
            << "the editor's window is not placed at its size " << size.toString() << " but at " << window.getBounds().toString()
            << " in JUCE, and " << describeShown (display, window) << " on the screen";
        return window;
    }

    /** Runs the host's idle calls until the window manager shows the top-level window where
        JUCE has it, at the size given; false when it never does. A host's idle runs the
        window events JUCE has read already too: JUCE alone would leave the window's move,
        read early by one of its own round trips to the X server, waiting until some other
        event arrived. */
    bool waitUntilSettled (juce::Component& window, int width, int height)
    {
        return settleAtSize (display, window, width, height,
                             [this] (auto& done) { return waitUntil (done, [this] { editor().onHostIdle(); }); });
    }

    VornixEditor& editor() { return vornix->editor(); }
    CVornix& plugin() { return *vornix->instrument; }
    PresetManager& store() { return *plugin().getPresetManager(); }

    /** One editor tick: JUCE's messages, the widgets, the toolbar. */
    void tick() { vornix->tick(); }

    /** Runs JUCE's messages for a while. Only while an editor is open is the test's thread
        JUCE's; otherwise the plug-in's own message thread runs them, and JUCE's loop must
        not run on two threads at once. */
    void pumpMessages (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
        {
            // The window events that Xlib holds already read too: a press read early by one
            // of JUCE's round trips would otherwise wait unseen for some later event.
            while (juce::MessageManager::getInstance()->isThisTheMessageThread()
                   && (juce::dispatchNextMessageOnSystemQueue (true) || vst2::dispatchQueuedWindowEvents()))
            {
            }
            if (vornix.has_value() && editor().isOpen())
                tick();
            juce::Thread::sleep (2);
        }
    }

    /** JUCE's messages (the pointer's events, the menus) without an editor tick, so this
        program does not check the store meanwhile. */
    void dispatch (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true) || vst2::dispatchQueuedWindowEvents())
            {
            }
            juce::Thread::sleep (2);
        }
    }

    bool dispatchUntil (const std::function<bool()>& done)
    {
        return waitUntil (done, [this] { dispatch (5); });
    }

    /** A user's click with the display's pointer: the button held a moment, as the menus,
        which look at the button as time goes, see it. */
    void clickOnScreen (ScreenPointer& user, juce::Point<int> screen)
    {
        user.moveTo (screen);
        dispatch (50);
        user.press();
        dispatch (80);
        user.release();
    }

    /** One of the toolbar's menus, as it shows it now. */
    using MenuOf = COptionMenu* (VornakToolbar::*)() const noexcept;

    /** Opens a menu of the toolbar in the editor's window with the pointer and, through the
        entries of path but the last, its sub-menus: the menu window that shows the last
        entry. */
    juce::Component* openMenu (ScreenPointer& user, const juce::Component& window, COptionMenu* menu, const std::vector<std::string>& path)
    {
        CRect rect;
        menu->getViewSize (rect);
        clickOnScreen (user, window.getScreenPosition() + juce::Point<int> ((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
        EXPECT_TRUE (dispatchUntil ([] { return newestMenuWindow() != nullptr; })) << "the menu never opened";
        juce::Component* shown = newestMenuWindow();
        for (std::size_t level = 0; level + 1 < path.size(); ++level)
        {
            juce::Component* entry = entryOf (shown, path[level]);
            EXPECT_NE (nullptr, entry) << path[level];
            if (entry == nullptr)
                return nullptr;
            user.moveTo (entry->getScreenBounds().getCentre());
            EXPECT_TRUE (dispatchUntil ([&] { return newestMenuWindow() != shown && newestMenuWindow() != nullptr; }))
                << path[level] << " opens no menu";
            shown = newestMenuWindow();
        }
        EXPECT_NE (nullptr, entryOf (shown, path.back())) << path.back();
        // The user reads the menu before a click: a menu takes no click in its first quarter
        // of a second, which a click meant for what was there before may be.
        dispatch (400);
        return shown;
    }

    /** Waits for the number of open boxes to become count. */
    bool waitForBoxes (std::size_t count)
    {
        for (int i = 0; i < 250 && openBoxes().size() != count; ++i)
            pumpMessages (4);
        return openBoxes().size() == count;
    }

    /** Answers the newest box with the button of that return value, and lets the answer
        arrive. */
    void answer (int result)
    {
        const auto boxes = openBoxes();
        ASSERT_FALSE (boxes.empty());
        const std::size_t before = boxes.size();
        boxes.back()->exitModalState (result);
        ASSERT_TRUE (waitForBoxes (before - 1));
        pumpMessages (20);
    }

    CControl* control (long tag) { return toolbar->getControl (tag); }

    /** Answers the file chooser on the screen with file, as a user types its path and
        presses the chooser's button. False when no chooser came. */
    bool chooseFile (const juce::File& file)
    {
        juce::FileChooserDialogBox* chooser = nullptr;
        for (int i = 0; i < 250 && chooser == nullptr; ++i)
        {
            for (int w = 0; w < juce::TopLevelWindow::getNumTopLevelWindows(); ++w)
                if (auto* found = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (w)))
                    chooser = found;
            if (chooser == nullptr)
                pumpMessages (4);
        }
        if (chooser == nullptr)
            return false;
        auto* browser = findChild<juce::FileBrowserComponent> (*chooser);
        if (browser == nullptr)
            return false;
        browser->setFileName (file.getFullPathName());
        const juce::String buttonText = browser->isSaveMode() ? "Save" : "Open";
        juce::TextButton* button = nullptr;
        for (auto* candidate : chooser->getChildren())
            if (auto* inside = findButton (*candidate, buttonText))
                button = inside;
        if (button == nullptr)
            return false;
        juce::Component::SafePointer<juce::Component> shown (chooser);
        button->triggerClick();
        for (int i = 0; i < 250 && shown != nullptr && shown->isShowing(); ++i)
            pumpMessages (4);
        pumpMessages (50);
        return true;
    }

    template <typename Child>
    static Child* findChild (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* found = dynamic_cast<Child*> (child))
                return found;
            if (auto* deeper = findChild<Child> (*child))
                return deeper;
        }
        return nullptr;
    }

    static juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (&parent); button != nullptr && button->getButtonText() == text)
            return button;
        for (auto* child : parent.getChildren())
            if (auto* found = findButton (*child, text))
                return found;
        return nullptr;
    }

    /** A click of the toolkit's frame at a point of the toolbar. */
    void click (const CRect& rect)
    {
        CPoint centre ((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        editor().getFrame()->onMouseDown (centre, kLButton);
        editor().getFrame()->onMouseUp (centre, kLButton);
    }

    /** Types a name into a name field as the user does: a click opens its edit field, the
        text replaces what it holds, Return takes it. */
    void typeName (long tag, const std::string& text)
    {
        auto* edit = dynamic_cast<ToolbarTextEdit*> (control (tag));
        ASSERT_NE (nullptr, edit);
        CRect rect;
        edit->getViewSize (rect);
        CPoint centre ((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        editor().getFrame()->onMouseDown (centre, kLButton);
        EXPECT_TRUE (edit->isEditing());
        EXPECT_TRUE (toolbar->isEditingName());
        juce::TextEditor* field = nullptr;
        for (auto* child : editor().getFrame()->getComponent().getChildren())
            if (auto* found = dynamic_cast<juce::TextEditor*> (child); found != nullptr && found->isVisible())
                field = found;
        ASSERT_NE (nullptr, field);
        field->setText (juce::String::fromUTF8 (text.c_str()), false);
        // The field hands Return on through a message of its own.
        field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        for (int i = 0; i < 100 && edit->isEditing(); ++i)
            pumpMessages (5);
        EXPECT_FALSE (edit->isEditing());
        EXPECT_FALSE (toolbar->isEditingName());
    }

    /** The text a name field shows. */
    std::string shownName (long tag)
    {
        auto* edit = dynamic_cast<CTextEdit*> (control (tag));
        return edit != nullptr ? edit->getText() : "(none)";
    }

    std::optional<EditorInstance> vornix;
    VornakToolbar* toolbar = nullptr;
};

} // namespace vornix::test
