#pragma once

#include "PixelDifferences.h"
#include "ScreenPointer.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vornix::test {

/** A point of the editor's toolbar that a user clicks, in the editor window's coordinates. */
struct ToolbarSpot
{
    int x, y;
};

namespace toolbarSpots {
constexpr ToolbarSpot saveButton { 18, 12 };
constexpr ToolbarSpot bankMenu { 85, 11 };
constexpr ToolbarSpot bankName { 129, 11 };
constexpr ToolbarSpot subBankName { 230, 11 };
constexpr ToolbarSpot presetMenu { 287, 11 };
constexpr ToolbarSpot presetName { 335, 11 };
constexpr ToolbarSpot importButton { 428, 12 };
constexpr ToolbarSpot exportMenu { 459, 12 };
/** Between the export menu and the channel menu: no control. */
constexpr ToolbarSpot nothing { 490, 12 };
/** The button that opens and closes the preset browser's window. */
constexpr ToolbarSpot soundMap { 680, 12 };
} // namespace toolbarSpots

/** The user's store as the plug-in writes it, in the data folder given: bank "Mine" with
    sub-bank "Keys" with preset "Square". */
inline void writeFirstPreset (const juce::File& dataHome)
{
    const auto store = dataHome.getChildFile ("Quarvel/Vornix2/save");
    const std::pair<const char*, const char*> files[] = {
        { "P0/NomPreset", "Mine" }, { "P0/B0/NomBanque", "Keys" }, { "P0/B0/I0/NomInstrument", "Square" }, { "P0/B0/I0/Parametres", "" },
    };
    for (const auto& [path, text] : files)
    {
        const auto file = store.getChildFile (path);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
    }
}

/** The names of that bank, sub-bank and preset as the store's files hold them now. */
inline std::vector<std::string> firstNames (const juce::File& dataHome)
{
    const auto store = dataHome.getChildFile ("Quarvel/Vornix2/save");
    std::vector<std::string> names;
    for (const char* path : { "P0/NomPreset", "P0/B0/NomBanque", "P0/B0/I0/NomInstrument" })
        names.push_back (store.getChildFile (path).loadFileAsString().upToFirstOccurrenceOf (" ", false, false).toStdString());
    return names;
}

/** How a user leaves a name field after typing into it. */
enum class NameEnding
{
    returnKey,
    escapeKey,
    clickElsewhere
};

/**
    A user in front of the editor's window in some host, with the display's own pointer and
    keyboard, who looks at the screen before going on: a menu or a field has shown before
    the next key. The window's top-left corner is at `origin` on the screen; `letHostRun`
    lets the host run for the milliseconds given (its idle calls, its events).
*/
class ToolbarUser
{
public:
    ToolbarUser (const VirtualDisplay& screen, ScreenPointer& pointerAndKeyboard, juce::Point<int> origin,
                 std::function<void (int)> letHostRun)
        : display (screen), user (pointerAndKeyboard), windowOrigin (origin), run (std::move (letHostRun))
    {
    }

    /** Runs the host until done holds. */
    bool waitFor (const std::function<bool()>& done)
    {
        return waitUntil (done, [this] { run (20); });
    }

    /** Clicks a spot of the toolbar; true once the screen showed what the click did. */
    bool click (ToolbarSpot spot)
    {
        user.moveTo (windowOrigin + juce::Point<int> (spot.x, spot.y));
        // What the pointer's arrival changes (a hover) is drawn first: the change waited for
        // is then the click's own.
        return afterChange (
            [this] {
                user.press();
                user.release();
            },
            steadyShot());
    }

    /** Chooses the first preset of the first sub-bank of the first bank through the bank
        menu and the menu's keys: its first entry, into its sub-menus, and Return. */
    bool chooseFirstPreset()
    {
        if (! click (toolbarSpots::bankMenu))
            return false;
        for (const auto key : { XK_Down, XK_Right, XK_Right, XK_Return })
            if (! afterChange ([this, key] { user.typeKey (key); }))
                return false;
        return true;
    }

    /** Clicks a name, types text into its field and leaves it as given; false when no
        field opened, or when Escape left one showing. */
    bool typeName (ToolbarSpot field, const std::string& text, NameEnding ending)
    {
        const juce::Image closed = steadyShot();
        if (! click (field))
            return false;
        // The pointer rests where no tooltip shows.
        user.moveTo (windowOrigin + juce::Point<int> (toolbarSpots::nothing.x, toolbarSpots::nothing.y));
        user.typeText (text);
        switch (ending)
        {
            case NameEnding::returnKey: user.typeKey (XK_Return); break;
            case NameEnding::escapeKey:
                user.typeKey (XK_Escape);
                // The old name shows again, as before the click.
                return showsAgain (closed);
            case NameEnding::clickElsewhere: click (toolbarSpots::nothing); break;
        }
        return true;
    }

    /** On the store of writeFirstPreset: chooses its preset, renames the preset, the
        sub-bank and the bank (each typed and taken with Return), leaves a typed name with
        Escape and has a click elsewhere take one, checking the names on disk after each. */
    void renameEverything (const juce::File& dataHome)
    {
        // The plug-in starts on the "All" bank; the bank's own name is changed in the bank.
        ASSERT_TRUE (chooseFirstPreset());
        struct Step
        {
            ToolbarSpot field;
            const char* typed;
            NameEnding ending;
            std::vector<std::string> names;
        };
        const Step steps[] = {
            { toolbarSpots::presetName, "MyPad", NameEnding::returnKey, { "Mine", "Keys", "MyPad" } },
            { toolbarSpots::subBankName, "Solo_2", NameEnding::returnKey, { "Mine", "Solo_2", "MyPad" } },
            { toolbarSpots::bankName, "Ours", NameEnding::returnKey, { "Ours", "Solo_2", "MyPad" } },
            { toolbarSpots::presetName, "Gone", NameEnding::escapeKey, { "Ours", "Solo_2", "MyPad" } },
            { toolbarSpots::presetName, "Lead", NameEnding::clickElsewhere, { "Ours", "Solo_2", "Lead" } },
        };
        for (const Step& step : steps)
        {
            SCOPED_TRACE (step.typed);
            EXPECT_TRUE (typeName (step.field, step.typed, step.ending)) << "no field opened, or it stays";
            EXPECT_TRUE (waitFor ([&] { return firstNames (dataHome) == step.names; }));
            EXPECT_EQ (step.names, firstNames (dataHome));
        }
    }

    /** Waits until the editor's window shows again what it showed before (a steadyShot):
        what opened meanwhile (a menu, a field) has closed. */
    bool showsAgain (const juce::Image& before)
    {
        return waitFor ([&] { return countDifferences (before, {}, shot()) == 0; });
    }

    /** The editor's window once the screen stays the same for a moment: what the last
        action changed is drawn. */
    juce::Image steadyShot()
    {
        juce::Image settled = shot();
        waitFor ([&] {
            const juce::Image before = settled;
            run (100);
            settled = shot();
            return countDifferences (before, {}, settled) == 0;
        });
        return settled;
    }

private:
    /** The editor's window as the screen shows it, with what opens below the toolbar. */
    juce::Image shot() const { return display.takeScreenshot (juce::Rectangle<int> (windowOrigin.x, windowOrigin.y, 920, 300)); }

    /** Does something and waits until the screen changes from before (what it shows now
        when not given). */
    bool afterChange (const std::function<void()>& action, std::optional<juce::Image> shown = std::nullopt)
    {
        const juce::Image before = shown ? *shown : shot();
        action();
        return waitFor ([&] { return countDifferences (before, {}, shot()) != 0; });
    }

    const VirtualDisplay& display;
    ScreenPointer& user;
    juce::Point<int> windowOrigin;
    std::function<void (int)> run;
};

} // namespace vornix::test
