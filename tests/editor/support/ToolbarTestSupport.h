#pragma once

#include "BankFile.h"
#include "CVornix.h"
#include "ToolbarTextEdit.h"
#include "VornakToolbar.h"
#include "support/Artefacts.h"
#include "support/EditorInstance.h"
#include "support/MachineNeeds.h"
#include "support/MessagePump.h"
#include "support/ScreenPointer.h"
#include "support/SettledWindow.h"
#include "support/StoreFixture.h"
#include "support/ToolbarByHand.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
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

/** The entries of a menu window, as each describes itself to assistive technologies,
    which the one highlighted has the focus of. */
inline std::vector<juce::AccessibilityHandler*> entriesOfWindow (juce::Component& menuWindow)
{
    std::vector<juce::AccessibilityHandler*> entries;
    for (juce::Component* item : menuWindow.getChildren())
        if (juce::AccessibilityHandler* handler = item->getAccessibilityHandler(); handler != nullptr && ! handler->isIgnored())
            entries.push_back (handler);
    return entries;
}

/** The entries of a menu window as the user reads them, the highlighted one in
    brackets. */
inline std::vector<juce::String> entriesShownIn (juce::Component& menuWindow)
{
    std::vector<juce::String> entries;
    for (juce::AccessibilityHandler* entry : entriesOfWindow (menuWindow))
        entries.push_back (entry->hasFocus (false) ? "[" + entry->getTitle() + "]" : entry->getTitle());
    return entries;
}

/** The entry that the newest menu highlights, or "" when none is. */
inline juce::String highlightedEntry()
{
    if (juce::Component* menuWindow = newestMenuWindow())
        for (juce::AccessibilityHandler* entry : entriesOfWindow (*menuWindow))
            if (entry->hasFocus (false))
                return entry->getTitle();
    return {};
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

    /** Ends the test where its display did not start; a fixture's own SetUp calls this first. */
    void SetUp() override { VORNIX_NEEDS_FROM_MACHINE (display.whyNot()); }

    void TearDown() override
    {
        vornix.reset();
        // The window's last messages, with the test's thread still JUCE's.
        if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && juce::MessageManager::getInstance()->isThisTheMessageThread())
        {
            EXPECT_TRUE (runQueuedMessages()) << "the window's last messages never ran";
        }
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
        it opens stand over it; returns it once the window manager has put it there. It goes
        on the desktop whole, at its size and place (see settleAtSize). */
    juce::Component& showEditorWindow()
    {
        juce::Component& window = editor().getFrame()->getComponent();
        const auto size = window.getBounds();
        window.setTopLeftPosition (40, 40);
        window.addToDesktop (0);
        window.setVisible (true);
        EXPECT_TRUE (waitUntilSettled (window, size.getWidth(), size.getHeight())) << "the editor's window is not shown at its place and size";
        return window;
    }

    /** Runs the host's idle calls until the window manager shows the top-level window where
        JUCE has it, and succeeds when it stands at the size given (settleAtSize). A host's
        idle runs the window events JUCE has read already too: JUCE alone would leave the
        window's move, read early by one of its own round trips to the X server, waiting until
        some other event arrived. */
    ::testing::AssertionResult waitUntilSettled (juce::Component& window, int width, int height)
    {
        return settleAtSize (display, window, width, height,
                             [this] (auto& done) { return waitUntil (done, [this] { editor().onHostIdle(); }); });
    }

    VornixEditor& editor() { return vornix->editor(); }
    CVornix& plugin() { return *vornix->instrument; }
    PresetManager& store() { return *plugin().getPresetManager(); }

    /** One editor tick: JUCE's messages, the widgets, the toolbar. */
    void tick() { vornix->tick(); }

    /** One round of what waits for the test's thread: JUCE's messages and the window events,
        while the thread is JUCE's (while an editor is open; otherwise the plug-in's own
        message thread runs them, and JUCE's loop must not run on two threads at once), then
        an editor tick while the editor is in a host's window. */
    void runRound()
    {
        while (juce::MessageManager::getInstance()->isThisTheMessageThread() && dispatchPending())
        {
        }
        if (vornix.has_value() && editor().isOpen())
            tick();
    }

    /** Runs rounds of a host's idle until done holds, for as long as a test waits for what
        must come; false when it never does. */
    bool runUntil (const std::function<bool()>& done)
    {
        return waitUntil (done, [this] { runRound(); });
    }

    /** JUCE's messages (the pointer's events, the menus) and the window events that wait,
        without an editor tick, so that this program does not check the store meanwhile. */
    static void dispatchRound()
    {
        while (dispatchPending())
        {
        }
    }

    /** Runs one JUCE message or the window events that Xlib already read, as the plug-in's
        own loop does; false when there was neither. Without the second, a click whose
        button events a question to the X server read meanwhile (an open menu asks where the
        pointer is twenty times a second) would wait unseen until some other event came: a
        menu entry never taken, a Yes never pressed. */
    static bool dispatchPending()
    {
        return juce::dispatchNextMessageOnSystemQueue (true) || vornix::os::dispatchQueuedWindowEvents();
    }

    /** Dispatches as dispatchRound does until done holds; false when it never does. */
    static bool dispatchUntil (const std::function<bool()>& done)
    {
        return waitUntil (done, [] { dispatchRound(); });
    }

    /**
        A user's click with the display's pointer at a point of the screen over a component,
        each step given once JUCE has seen the one before: the button goes down once the
        component has the pointer over it, is held until JUCE has seen it down and held holds
        (a JUCE menu takes no release in the first quarter of a second it shows), then comes
        up, and JUCE must see it up. The messages run meanwhile without an editor tick. Fails
        naming the step that was never seen; the button is let go all the same.
    */
    static ::testing::AssertionResult clickOnScreen (ScreenPointer& user, const juce::Component& over, juce::Point<int> screen,
                                                     const std::function<bool()>& held = nullptr)
    {
        const juce::String where = (over.getName().isEmpty() ? juce::String ("the component") : over.getName()) + " at "
                                   + screen.toString() + " on the screen";
        // JUCE counts a button down from the press it has taken until the release it has taken.
        const juce::MouseInputSource mouse = juce::Desktop::getInstance().getMainMouseSource();
        user.moveTo (screen);
        if (! dispatchUntil ([&] { return over.isMouseOver (true); }))
            return ::testing::AssertionFailure() << "the pointer never showed over " << where;
        user.press();
        if (! dispatchUntil ([&] { return mouse.isDragging(); }))
        {
            user.release();
            return ::testing::AssertionFailure() << "the press on " << where << " was never seen";
        }
        const bool heldLongEnough = held == nullptr || dispatchUntil (held);
        user.release();
        if (! heldLongEnough)
            return ::testing::AssertionFailure() << "the press on " << where << " was let go before it was held long enough";
        if (! dispatchUntil ([&] { return ! mouse.isDragging(); }))
            return ::testing::AssertionFailure() << "the release on " << where << " was never seen";
        return ::testing::AssertionSuccess();
    }

    /** The screen once what is queued has run and every window of the program has drawn
        what it had to draw, and the X server has drawn it: a picture of what the steps
        before showed. */
    juce::Image screenAsDrawn()
    {
        EXPECT_TRUE (runQueuedMessages()) << "the window's messages stopped";
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            juce::ComponentPeer::getPeer (i)->performAnyPendingRepaintsNow();
        roundTripToWindowServer();
        return display.takeScreenshot();
    }

    /** One of the toolbar's menus, as it shows it now. */
    using MenuOf = COptionMenu* (VornakToolbar::*)() const noexcept;

    /** Waits for the number of open boxes to become count, for as long as a test waits for
        what must come. */
    bool waitForBoxes (std::size_t count)
    {
        return runUntil ([count] { return openBoxes().size() == count; });
    }

    /** Answers the newest box with the button of that return value, and runs what the
        answer asked of the message thread. */
    void answer (int result)
    {
        const auto boxes = openBoxes();
        ASSERT_FALSE (boxes.empty());
        const std::size_t before = boxes.size();
        boxes.back()->exitModalState (result);
        ASSERT_TRUE (waitForBoxes (before - 1));
        // The box's callback, and what it asks, run among the messages queued by then.
        ASSERT_TRUE (runQueuedMessages()) << "the window's messages stopped";
    }

    CControl* control (long tag) { return toolbar->getControl (tag); }

    /** The file chooser on the screen, or null. */
    static juce::FileChooserDialogBox* shownChooser()
    {
        for (int w = 0; w < juce::TopLevelWindow::getNumTopLevelWindows(); ++w)
            if (auto* chooser = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (w)))
                if (chooser->isShowing())
                    return chooser;
        return nullptr;
    }

    /** Answers the file chooser on the screen with file, as a user types its path and
        presses the chooser's button, and runs what the chooser's answer asked of the
        message thread (the command, and the boxes it asks for). False when no chooser came,
        or it never went. */
    bool chooseFile (const juce::File& file)
    {
        if (! runUntil ([] { return shownChooser() != nullptr; }))
            return false;
        juce::FileChooserDialogBox* chooser = shownChooser();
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
        // The chooser goes once its answer has been handed on.
        if (! runUntil ([&] { return shown == nullptr || ! shown->isShowing(); }))
            return false;
        return runQueuedMessages();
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
        EXPECT_TRUE (runUntil ([edit] { return ! edit->isEditing(); })) << "Return did not close the field";
        EXPECT_FALSE (toolbar->isEditingName());
    }

    /** The text of the edit field open over the toolbar, or "(none)". */
    std::string openFieldText()
    {
        for (auto* child : editor().getFrame()->getComponent().getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child); field != nullptr && field->isVisible())
                return field->getText().toStdString();
        return "(none)";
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

/** The words of the question that comes before an export replaces a file. */
inline const juce::String replaceQuestion = "already exists. Do you want to replace it ?";

/**
    The editor's window on the screen, given the library's commands by hand: the display's
    pointer clicks the toolbar, chooses the entries of its menus and answers questions, its
    keyboard types names and walks menus, and the file choosers are answered as a user types
    a path. Each step is given once, when what it needs has come, and waits for what it gives;
    one whose effect never comes fails the test naming the step, with what the screen shows
    then (its picture kept among the test's artefacts), and answers false for the caller to
    give up. The test puts the window on the screen (showEditorWindow) into window.
*/
class CommandsByHand : public EditorWithToolbar
{
protected:
    using EditorWithToolbar::EditorWithToolbar;

    /** Fails the test at a step of the user's that the window did not take, naming the step
        and what the screen shows then; false, for the caller to give up. */
    bool notTaken (const std::string& step)
    {
        ADD_FAILURE() << "not taken: " << step << "\n" << shownNow();
        return false;
    }

    /** What the screen shows now, for the message of a step the window did not take: the
        editor's window, the program's windows (the menus with their entries, the one the
        pointer or the keys highlight in brackets; the boxes with what they say), the modal
        one, where the pointer is and which window has the keyboard; the screenshot is kept
        among the test's artefacts. */
    std::string shownNow()
    {
        std::string shown = "the editor's window is " + (window != nullptr ? describeShown (display, *window) : std::string ("not shown"))
                            + " on the screen";
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
        {
            juce::Component* shownWindow = desktop.getComponent (i);
            if (! shownWindow->isShowing() || shownWindow == window)
                continue;
            shown += "\n  a window \"" + shownWindow->getName().toStdString() + "\" at " + shownWindow->getScreenBounds().toString().toStdString();
            if (shownWindow->isCurrentlyModal (false))
                shown += ", modal";
            if (auto* box = dynamic_cast<juce::AlertWindow*> (shownWindow))
                shown += ": " + boxText (*box);
            else if (shownWindow->getName() == "menu")
            {
                const char* separator = ": ";
                for (const auto& entry : entriesShownIn (*shownWindow))
                {
                    shown += separator + entry.toStdString();
                    separator = ", ";
                }
            }
        }
        shown += "\n  the pointer at " + juce::Desktop::getMousePosition().toString().toStdString();
        const auto holders = display.getKeyboardHolders();
        shown += "\n  the keyboard with " + std::string (holders.empty() ? "no window" : "the windows");
        for (const unsigned long holder : holders)
            shown += " " + juce::String::toHexString ((juce::int64) holder).toStdString();
        if (auto* peer = window != nullptr ? window->getPeer() : nullptr)
            shown += " (the editor's is " + juce::String::toHexString ((juce::pointer_sized_int) peer->getNativeHandle()).toStdString() + ")";
        // Named after the test (the case of a table) alone: one step fails a test.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const juce::String name = juce::String (test->test_suite_name()).replaceCharacter ('/', '-') + "-"
                                  + juce::String (test->name()).fromLastOccurrenceOf ("/", false, false) + "-not-taken.png";
        const auto picture = saveArtefact (display.takeScreenshot(), juce::File::createLegalFileName (name));
        return shown + "\n  (the screen: " + picture.getFullPathName().toStdString() + ")";
    }

    /** True while the editor's window has the keyboard: a key typed now reaches it. */
    bool editorHasKeyboard() const
    {
        auto* peer = window != nullptr ? window->getPeer() : nullptr;
        return peer != nullptr && display.hasKeyboard ((unsigned long) peer->getNativeHandle());
    }

    /** Waits until the editor's window has the keyboard, before keys meant for it; false,
        failing the test, when it never does. */
    bool keyboardOnEditor (const std::string& forWhat)
    {
        return runUntil ([this] { return editorHasKeyboard(); }) || notTaken ("the editor's window never had the keyboard " + forWhat);
    }

    /** A user's click at a point of the editor's window; false, failing the test naming the
        step that was never seen, when it was not given. */
    bool clickAt (ToolbarSpot inWindow)
    {
        const auto screen = window->getScreenPosition() + juce::Point<int> (inWindow.x, inWindow.y);
        if (const auto clicked = clickOnScreen (user, *window, screen); ! clicked)
            return notTaken (clicked.message());
        return true;
    }

    /** notTaken for a step that was to open a menu: no menu. */
    juce::Component* noMenu (const std::string& step)
    {
        notTaken (step);
        return nullptr;
    }

    /** Opens a menu of the toolbar with the pointer and, through the entries of path but the
        last, its sub-menus: the menu window that shows the last entry; null, failing the
        test naming the step not taken, when one is not. */
    juce::Component* openMenuByHand (COptionMenu* menu, const std::vector<std::string>& path)
    {
        CRect rect;
        menu->getViewSize (rect);
        if (! clickAt ({ (int) (rect.left + rect.right) / 2, (int) (rect.top + rect.bottom) / 2 }))
            return nullptr;
        if (! dispatchUntil ([] { return newestMenuWindow() != nullptr; }))
            return noMenu ("a click on the menu opened no menu");
        juce::Component* shown = newestMenuWindow();
        menuSeenAt = juce::Time::getMillisecondCounter();
        for (std::size_t level = 0; level + 1 < path.size(); ++level)
        {
            juce::Component* entry = entryOf (shown, path[level]);
            if (entry == nullptr)
                return noMenu ("the menu shows no entry \"" + path[level] + "\"");
            // The menu opens an entry's sub-menu once the pointer has rested on the entry.
            user.moveTo (entry->getScreenBounds().getCentre());
            if (! dispatchUntil ([&] { return newestMenuWindow() != shown && newestMenuWindow() != nullptr; }))
                return noMenu ("the entry \"" + path[level] + "\" opened no menu under the pointer");
            shown = newestMenuWindow();
            menuSeenAt = juce::Time::getMillisecondCounter();
        }
        if (entryOf (shown, path.back()) == nullptr)
            return noMenu ("the menu shows no entry \"" + path.back() + "\"");
        return shown;
    }

    /** Clicks the entry of that text in the menu window shown (the newest that
        openMenuByHand opened) once the pointer highlights it; true once the toolbar's menu
        closed, taking it, else false, failing the test naming the step not taken. */
    bool clickEntryByHand (COptionMenu* menu, juce::Component* shown, const std::string& text)
    {
        juce::Component* entry = entryOf (shown, text);
        if (entry == nullptr)
            return notTaken ("the menu shows no entry \"" + text + "\"");
        juce::AccessibilityHandler* handler = entry->getAccessibilityHandler();
        const auto centre = entry->getScreenBounds().getCentre();
        user.moveTo (centre);
        if (! dispatchUntil ([handler] { return handler->hasFocus (false); }))
            return notTaken ("the pointer on the entry \"" + text + "\" did not highlight it");
        // A menu takes no release in the first quarter of a second it shows, lest the press
        // that opened it choose an entry: a user's press on an entry lasts past that, counted
        // here from when the menu was seen, which is after it opened. The time is the menu's
        // rule, not a guess at how long the machine takes.
        const auto seen = menuSeenAt;
        if (const auto clicked = clickOnScreen (user, *entry, centre, [seen] { return juce::Time::getMillisecondCounter() > seen + 250; });
            ! clicked)
            return notTaken (clicked.message());
        // The menu itself tells that it closed, taking the entry.
        if (! dispatchUntil ([menu] { return ! menu->isOpen(); }))
            return notTaken ("the menu did not close on a click on its entry \"" + text + "\"");
        return true;
    }

    /** Chooses an entry of one of the toolbar's menus with the pointer, through the sub-menus
        that path leads through; false, failing the test with the step not taken, when an
        entry is not there or the menu does not take it. */
    bool chooseByHand (COptionMenu* menu, const std::vector<std::string>& path)
    {
        juce::Component* shown = openMenuByHand (menu, path);
        return shown != nullptr && clickEntryByHand (menu, shown, path.back());
    }

    /** Answers the question on the screen with a click on its Yes; true once the answer was
        taken (and the command it gave has run), else false, failing the test with the step
        not taken. */
    bool answerYes()
    {
        if (! runUntil ([] { return ! openBoxes().empty(); }))
            return notTaken ("no question showed");
        juce::Component::SafePointer<juce::AlertWindow> question (openBoxes().back());
        // A click lands where it is aimed once the window manager shows the box where JUCE
        // has it, whole: each of its buttons inside what the screen shows of it.
        if (! runUntil ([&] { return question == nullptr || (isSettled (display, *question) && holdsItsButtons (*question)); }))
            return notTaken ("the question never came to rest whole where JUCE has it, " + boxLayout (question) + ": the screen shows it "
                             + (question != nullptr ? describeShown (display, *question) : std::string ("nowhere")));
        juce::TextButton* yes = question != nullptr ? findButton (*question, "Yes") : nullptr;
        if (yes == nullptr)
            return notTaken ("the question has no Yes");
        if (const auto clicked = clickOnScreen (user, *yes, yes->getScreenBounds().getCentre(), [yes] { return yes->isDown(); }); ! clicked)
            return notTaken (clicked.message());
        if (! runUntil ([&] { return question == nullptr; }))
            return notTaken ("the question did not close on a click on its Yes");
        return true;
    }

    /** True when the screen shows every button of the box inside the box's window. */
    bool holdsItsButtons (juce::AlertWindow& box) const
    {
        auto* peer = box.getPeer();
        const auto shown = peer != nullptr ? display.getWindow ((unsigned long) peer->getNativeHandle()) : std::nullopt;
        if (! shown)
            return false;
        for (auto* child : box.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && ! shown->bounds.contains (button->getScreenBounds()))
                return false;
        return true;
    }

    /** Where JUCE has the box and its buttons on the screen, for a failure's message. */
    static std::string boxLayout (juce::AlertWindow* box)
    {
        if (box == nullptr)
            return "gone";
        std::string layout = "at " + box->getScreenBounds().toString().toStdString();
        for (auto* child : box->getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child))
                layout += ", " + button->getButtonText().toStdString() + " at " + button->getScreenBounds().toString().toStdString();
        return layout;
    }

    /** A name typed into a field: a click opens it, the text replaces the name, Return takes
        it; false, failing the test with the step not taken, when the field does not open,
        has not taken what was typed or does not close. */
    bool typeNameByHand (ToolbarSpot field, const std::string& text)
    {
        if (! clickAt (field))
            return false;
        if (! runUntil ([this] { return toolbar->isEditingName(); }))
            return notTaken ("a click on the name opened no field to type it in");
        if (! keyboardOnEditor ("to type the name \"" + text + "\" in"))
            return false;
        // The pointer rests where no tooltip shows.
        user.moveTo (window->getScreenPosition() + juce::Point<int> (toolbarSpots::nothing.x, toolbarSpots::nothing.y));
        user.typeText (text);
        // The field has taken every key once what the server sent for them has run.
        if (! runQueuedMessages())
            return notTaken ("the window's messages stopped while the name \"" + text + "\" was typed");
        if (openFieldText() != text)
            return notTaken ("the field shows \"" + openFieldText() + "\", not the name \"" + text + "\" typed into it");
        user.typeKey (XK_Return);
        if (! runUntil ([this] { return ! toolbar->isEditingName(); }))
            return notTaken ("Return did not take the name \"" + text + "\" typed into its field");
        return true;
    }

    /** The file chooser, once it shows, answered with file; false, failing the test with the
        step not taken, when none shows or it takes no file. */
    bool answerChooser (const char* command, const juce::File& file)
    {
        if (! runUntil ([] { return shownChooser() != nullptr; }))
            return notTaken (std::string ("no file chooser showed for ") + command);
        if (! chooseFile (file))
            return notTaken (std::string ("the file chooser of ") + command + " took no file");
        return true;
    }

    /** Import: the button, then the chooser answered with file. */
    bool importByHand (const juce::File& file)
    {
        return clickAt (toolbarSpots::importButton) && answerChooser ("the import", file);
    }

    /** Export: the menu's entry of that kind chosen with the keys, each key's highlight
        seen, the chooser answered with file, and its replacing confirmed when the file is
        there; false, failing the test with the step not taken, when one is not. */
    bool exportByHand (bankFile::Kind kind, const juce::File& file)
    {
        if (! clickAt (toolbarSpots::exportMenu))
            return false;
        if (! runUntil ([] { return newestMenuWindow() != nullptr; }))
            return notTaken ("a click on the export menu opened no menu");
        // The window manager hands the clicked window the keyboard, which walks the menu.
        if (! keyboardOnEditor ("to walk the export menu with"))
            return false;
        std::vector<juce::String> entries;
        for (juce::AccessibilityHandler* entry : entriesOfWindow (*newestMenuWindow()))
            entries.push_back (entry->getTitle());
        if (entries.size() <= (std::size_t) kind)
            return notTaken ("the export menu shows no entry " + std::to_string ((int) kind + 1));
        // Each key moves the highlight one entry down, from none.
        for (std::size_t entry = 0; entry <= (std::size_t) kind; ++entry)
        {
            user.typeKey (XK_Down);
            if (! runUntil ([&] { return highlightedEntry() == entries[entry]; }))
                return notTaken ("Down did not highlight the export menu's entry \"" + entries[entry].toStdString() + "\"");
        }
        user.typeKey (XK_Return);
        const bool existed = file.existsAsFile();
        if (! answerChooser ("the export", file))
            return false;
        if (! existed)
            return true;
        if (! runUntil ([] { return ! openBoxes().empty() && openBoxes().back()->getName().contains (replaceQuestion); }))
            return notTaken ("no question whether to replace the file showed");
        openBoxes().back()->exitModalState (1);
        return true;
    }

    /** What the box that the command showed says (not the chooser's question), answered:
        the newest one's words, then " (and another box)" for each more that came with it;
        "(no box)" when none came. */
    std::string answerBox()
    {
        const auto shown = [] {
            const auto boxes = openBoxes();
            return ! boxes.empty() && ! boxes.back()->getName().contains (replaceQuestion);
        };
        if (! runUntil (shown))
            return "(no box)";
        // A second box, the once-only one of writes nobody asked for, is asked of the message
        // thread as the command's own shows: it has come once what was asked by then has run.
        EXPECT_TRUE (runQueuedMessages()) << "the window's messages stopped";
        const auto boxes = openBoxes();
        std::string said = boxText (*boxes.back());
        for (std::size_t more = 1; more < boxes.size(); ++more)
            said += " (and another box)";
        std::vector<juce::Component::SafePointer<juce::AlertWindow>> answered;
        for (auto* box : boxes)
        {
            answered.emplace_back (box);
            box->exitModalState (1);
        }
        // Gone, and the keyboard with them: a menu that opened while a box of the program's
        // went with the keyboard would close at once, as JUCE's menus do when the program
        // loses it.
        EXPECT_TRUE (runUntil ([&] { return std::all_of (answered.begin(), answered.end(), [] (const auto& box) { return box == nullptr; }); }))
            << "a box stays";
        return said;
    }

    ScreenPointer user { display.getName() };
    juce::Component* window = nullptr;

private:
    /** When the newest menu that openMenuByHand opened was first seen. */
    juce::uint32 menuSeenAt = 0;
};

} // namespace vornix::test
