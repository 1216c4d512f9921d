// Names typed into the toolbar as a user types them: the pointer clicks a name in the editor's
// window inside a host's window, the display's keyboard types, and the rename reaches the
// store, the toolbar and the menus. Under a window manager the field keeps the keyboard the
// click gave it; under a host that keeps the keyboard for its own window (no window manager
// here) the field takes the keys the host hands on to the editor.

#include "support/ScreenPointer.h"
#include "support/ToolbarByHand.h"
#include "editor/support/ToolbarTestSupport.h"
#include "support/X11HostWindow.h"
#include "support/WaitUntil.h"

#include <X11/X.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace vornix::test {
namespace {

using T = VornakToolbar;

/** A host's key as the VST key record has it: the keys of names and of their editing. */
VstKeyCode toVstKey (const HostKey& key)
{
    static const std::pair<unsigned long, unsigned char> virtualKeys[] = {
        { XK_Return, VKEY_RETURN }, { XK_Escape, VKEY_ESCAPE }, { XK_BackSpace, VKEY_BACK },
        { XK_Delete, VKEY_DELETE }, { XK_Left, VKEY_LEFT },     { XK_Right, VKEY_RIGHT },
        { XK_Home, VKEY_HOME },     { XK_End, VKEY_END },
    };
    VstKeyCode code;
    for (const auto& [symbol, virt] : virtualKeys)
        if (key.keySymbol == symbol)
            code.virt = virt;
    if (code.virt == 0 && key.character >= 32 && key.character < 127)
        code.character = key.character;
    if ((key.modifiers & ShiftMask) != 0)
        code.modifier |= MODIFIER_SHIFT;
    return code;
}

/**
    The editor in a host's window on the user's store, driven as a host drives it: its idle
    calls through the plug-in's dispatcher, and, for a host that keeps the keyboard, the keys
    typed into the host's window handed on to the editor.
*/
class TypedNames : public EditorWithToolbar
{
protected:
    explicit TypedNames (VirtualDisplay::WindowManager manager = VirtualDisplay::WindowManager::openbox)
        : EditorWithToolbar (manager)
    {
    }

    /** Opens the editor on Mine > Leads > one in a host's window a little taller than it. */
    void openInHost()
    {
        ASSERT_TRUE (user.isAvailable()) << "no XTest extension on the display";
        writeStore ({ { "Fac", true, { { "X", { "x1" } } } }, { "Mine", false, { { "Leads", { "one", "two" } } } } });
        host.emplace (display.getName(), VornixEditor::windowWidth, VornixEditor::pageHeight + hostMargin);
        ASSERT_TRUE (host->isMapped());
        ASSERT_NO_FATAL_FAILURE (openEditor (1, 0, 0, host->getHandle()));
        ASSERT_TRUE (idleUntil ([this] { return host->getChildren().size() == 1 && host->isViewable (host->getChildren()[0]); }))
            << "the editor's window does not show";
    }

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        AEffect* effect = plugin().getAeffect();
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    /** The host's idle calls (each a tick of the editor) until done holds; the keys typed
        into the host's window go to the editor in between. */
    bool idleUntil (const std::function<bool()>& done)
    {
        return waitUntil (done, [this] { idle(); });
    }

    /** One idle call of the host's, a tick of the editor's. */
    void idle()
    {
        for (const HostKey& key : host->drain())
        {
            const VstKeyCode code = toVstKey (key);
            dispatch (key.down ? vst2::kEffEditKeyDown : vst2::kEffEditKeyUp, code.character, code.virt, nullptr, (float) code.modifier);
            ++forwardedKeys;
        }
        vornix->clock.advance (VornixEditor::tickPeriodMs + 1);
        dispatch (effEditIdle);
    }

    /** Where a point of the editor's window is on the screen. */
    juce::Point<int> onScreen (int x, int y) const { return host->getScreenPosition() + juce::Point<int> (x, y); }

    /** A click of the display's pointer at a point of the editor's window. */
    void clickAt (juce::Point<int> where)
    {
        user.moveTo (onScreen (where.x, where.y));
        user.press();
        user.release();
    }

    /** Clicks a name field, types into it (keys or text) and ends as the user chooses; the
        field is closed again afterwards. */
    void typeInto (long tag, const std::function<void()>& typing, NameEnding ending)
    {
        typeIntoAndLeave (tag, typing, [this, ending] {
            switch (ending)
            {
                case NameEnding::returnKey: user.typeKey (XK_Return); break;
                case NameEnding::escapeKey: user.typeKey (XK_Escape); break;
                case NameEnding::clickElsewhere: clickAt ({ toolbarSpots::nothing.x, toolbarSpots::nothing.y }); break;
            }
        });
    }

    /** Clicks a name field, types into it and leaves it as `leaving` does; the field is
        closed again afterwards. */
    void typeIntoAndLeave (long tag, const std::function<void()>& typing, const std::function<void()>& leaving)
    {
        auto* edit = dynamic_cast<ToolbarTextEdit*> (control (tag));
        ASSERT_NE (nullptr, edit);
        CRect rect;
        edit->getViewSize (rect);
        clickAt ({ (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2 });
        ASSERT_TRUE (idleUntil ([edit] { return edit->isEditing(); })) << "the click opens no field";
        afterOpening();
        typing();
        // A user's click comes a moment after the typing: a host that keeps the keyboard has
        // handed the typed keys on by then.
        idle();
        leaving();
        EXPECT_TRUE (idleUntil ([edit] { return ! edit->isEditing(); })) << "the field stays open";
        // The menus and the title follow at the next tick.
        idle();
    }

    /** What the user does once a field is open, before typing. */
    virtual void afterOpening() {}

    static bool contains (const std::vector<std::string>& entries, const std::string& entry)
    {
        return std::find (entries.begin(), entries.end(), entry) != entries.end();
    }

    /** The store on disk and in memory. */
    std::vector<std::string> tree()
    {
        const auto onDisk = diskTree();
        EXPECT_EQ (onDisk, memoryTree (store()));
        return onDisk;
    }

    /** Renames the preset (with the editing keys), the sub-bank and the bank, leaves a name
        with Escape and commits one with a click elsewhere, checking the store, the toolbar
        and the menus after each. */
    void renameEverything()
    {
        // "Pad", the caret to its start, "My" before it, "Xx" at the end taken back.
        typeInto (T::kPresetName, [this] {
            user.typeText ("Pad");
            for (int i = 0; i < 3; ++i)
                user.typeKey (XK_Left);
            user.typeText ("My");
            user.typeKey (XK_End);
            user.typeText ("Xx");
            user.typeKey (XK_BackSpace);
            user.typeKey (XK_BackSpace);
        }, NameEnding::returnKey);
        EXPECT_EQ ("P1 B0 I0 MyPad", tree()[5]);
        EXPECT_EQ ("MyPad", shownName (T::kPresetName));
        EXPECT_TRUE (contains (entriesOf (toolbar->getPresetMenu()), "[x] MyPad"));

        typeInto (T::kSubBankName, [this] { user.typeText ("Solo_2"); }, NameEnding::returnKey);
        EXPECT_EQ ("P1 B0 Solo_2", tree()[4]);
        EXPECT_EQ ("Solo_2", shownName (T::kSubBankName));
        EXPECT_TRUE (contains (entriesOf (toolbar->getSubBankMenu()), "[x] Solo_2 >"));

        typeInto (T::kBankName, [this] { user.typeText ("Ours"); }, NameEnding::returnKey);
        EXPECT_EQ ("P1 Ours USER", tree()[3]);
        EXPECT_EQ ("Ours", shownName (T::kBankName));
        EXPECT_TRUE (contains (entriesOf (toolbar->getBankMenu()), "[x] Ours >"));

        const auto renamed = tree();
        typeInto (T::kPresetName, [this] { user.typeText ("Gone"); }, NameEnding::escapeKey);
        EXPECT_EQ (renamed, tree()) << "Escape renames nothing";
        EXPECT_EQ ("MyPad", shownName (T::kPresetName));

        typeInto (T::kPresetName, [this] { user.typeText ("Lead"); }, NameEnding::clickElsewhere);
        EXPECT_EQ ("P1 B0 I0 Lead", tree()[5]) << "a click elsewhere takes the name";
        EXPECT_EQ ("Lead", shownName (T::kPresetName));
        EXPECT_TRUE (openBoxes().empty());
    }

    /** Below the editor, the host's window shows a strip of its own. */
    static constexpr int hostMargin = 60;

    ScreenPointer user { display.getName() };
    std::optional<X11HostWindow> host;
    int forwardedKeys = 0;
};

TEST_F (TypedNames, AClickedNameTakesTheTypedKeysUntilReturnEscapeOrAClickElsewhere)
{
    ASSERT_NO_FATAL_FAILURE (openInHost());
    renameEverything();
}

TEST_F (TypedNames, ANameIsTakenWhenTheKeyboardGoesToAnotherProgramsWindow)
{
    ASSERT_NO_FATAL_FAILURE (openInHost());

    // Another program's window, below the host's, clear of it.
    X11HostWindow other (display.getName(), 240, 120);
    ASSERT_TRUE (other.isMapped());
    const juce::Point<int> otherPlace (100, host->getScreenPosition().y + VornixEditor::pageHeight + hostMargin + 80);
    // Asked once the window manager manages it: it drops a request before, while it places
    // the window itself.
    const auto otherId = (unsigned long) reinterpret_cast<std::uintptr_t> (other.getHandle());
    ASSERT_TRUE (waitUntil ([&] { return display.isManaged (otherId); }, [&] { other.drain(); idle(); })) << "the window manager never took the other window";
    display.moveWindow (otherId, otherPlace.x, otherPlace.y);
    ASSERT_TRUE (waitUntil ([&] { return other.getScreenPosition() == otherPlace; }, [&] { other.drain(); idle(); }))
        << "the other window stays at " << other.getScreenPosition().toString();

    struct Way
    {
        const char* what;
        const char* typed;
        std::function<void()> leave;
    };
    const Way ways[] = {
        { "the user clicks the other window", "Lead", [&] {
             user.moveTo (otherPlace + juce::Point<int> (120, 60));
             user.press();
             user.release();
         } },
        { "the window manager hands it the keyboard", "Keys", [&] {
             // As when a window opens over the host or the user switches windows by key.
             Display* x = XOpenDisplay (display.getName().c_str());
             ASSERT_NE (nullptr, x);
             XSetInputFocus (x, (Window) reinterpret_cast<std::uintptr_t> (other.getHandle()), RevertToParent, CurrentTime);
             XCloseDisplay (x);
         } },
    };

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.what);
        typeIntoAndLeave (T::kPresetName, [&] { user.typeText (way.typed); }, way.leave);
        EXPECT_EQ ("P1 B0 I0 " + std::string (way.typed), tree()[5]) << "the typed name is taken";
        EXPECT_EQ (way.typed, shownName (T::kPresetName));
        EXPECT_TRUE (contains (entriesOf (toolbar->getPresetMenu()), "[x] " + std::string (way.typed)));
        EXPECT_TRUE (openBoxes().empty());
    }
}

/** No window manager; the host keeps the keyboard for its window and hands the keys on. */
class TypedNamesForwardedByTheHost : public TypedNames
{
protected:
    TypedNamesForwardedByTheHost() : TypedNames (VirtualDisplay::WindowManager::none) {}

    /** The host has taken the keyboard back from the click; the user moves the pointer off
        the editor, onto the host's own strip. */
    void afterOpening() override
    {
        EXPECT_TRUE (idleUntil ([this] { return host->hasKeyboard(); }));
        user.moveTo (onScreen (VornixEditor::windowWidth / 2, VornixEditor::pageHeight + hostMargin / 2));
    }
};

TEST_F (TypedNamesForwardedByTheHost, TheOpenFieldTakesTheKeysTheHostHandsOn)
{
    ASSERT_NO_FATAL_FAILURE (openInHost());
    host->keepKeyboard();
    renameEverything();
    EXPECT_GT (forwardedKeys, 40) << "the keys reached the editor some other way";
}

} // namespace
} // namespace vornix::test
