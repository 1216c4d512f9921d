// The change broadcast, the editor's door between threads, the preset-modified rule, the
// keyboard's lights and the bitmap cache.

#include "AParameterReceptor.h"
#include "BitmapCache.h"
#include "KeybNoteListener.h"
#include "ThreadDoor.h"
#include "VornakPresetModifListener.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <tuple>

namespace vornix::test {
namespace {

/** Every receptor writes what it hears into one shared log. */
struct LoggingReceptor final : AParameterReceptor
{
    // The log is shared by reference and must outlive the receptor. With one log for all
    // receptors, the tests can check the order between receptors and not just what each one heard.
    LoggingReceptor (std::string receptorName, std::vector<std::string>& sharedLog) : name (std::move (receptorName)), log (sharedLog) {}

    void parameterChanged (int index, float value) override
    {
        // The value is logged in hundredths with the rest cut off, so 0.25 reads as 25 and whole
        // strings can be compared without float tolerance.
        log.push_back (name + " " + std::to_string (index) + "=" + std::to_string ((int) (value * 100.0f)));
    }
    void parameterStateChanged (int index, unsigned state) override
    {
        log.push_back (name + " state " + std::to_string (index) + "=" + std::to_string (state));
    }
    void setLearnState (float state) override { log.push_back (name + " learn " + std::to_string ((int) state)); }

    std::string name;
    std::vector<std::string>& log;
};

struct RecordingToolbar final : VornakPresetModifListener
{
    void presetModified() override { ++modified; }
    void presetReloaded() override { ++reloaded; }
    int modified = 0, reloaded = 0;
};

struct RecordingKeyboard final : KeybNoteListener
{
    void noteOnDisplay (int note) override { keys.push_back (note); }
    // A release is logged as the negated note, so 60, -60 is a press and then a release. Note 0
    // would look the same both ways, so the tests keep to higher notes.
    void noteOffDisplay (int note) override { keys.push_back (-note); }
    std::vector<int> keys;
};

/** Runs f on a thread of its own and waits for it. */
template <typename F>
void onAnotherThread (F&& f)
{
    std::thread worker (std::forward<F> (f));
    // Joining before the return makes everything the worker wrote visible to the caller, and keeps
    // whatever f captured by reference alive while it runs.
    worker.join();
}

TEST (ChangeBroadcast, ReachesReceptorsByIndexThenInRegistrationOrder)
{
    GuiInterface gui;
    std::vector<std::string> log;
    LoggingReceptor a ("a", log), b ("b", log), curves ("curves", log);
    // Two receptors share index 7 with a ahead of b; values and learn states are both expected to
    // reach them in that order.
    gui.addReceptor (7, &a);
    gui.addReceptor (7, &b);
    // One receptor may stand on several indexes. It hears one call per notified index, so 259
    // gives one line and 260 another, although 260 was registered first.
    gui.addReceptor (260, &curves);
    gui.addReceptor (259, &curves);
    gui.addReceptor (3, &b);

    gui.notifyParameterChanged (7, 0.5f);
    gui.notifyParameterChanged (259, 0.25f);
    gui.notifyParameterChanged (260, 1.0f);
    gui.notifyLearnState (7, 2.0f);
    gui.notifyParameterState (3, 4u);
    EXPECT_EQ ((std::vector<std::string> { "a 7=50", "b 7=50", "curves 259=25", "curves 260=100", "a learn 2", "b learn 2",
                                           "b state 3=4" }),
               log);
}

TEST (ChangeBroadcast, RegistrationsCanRepeatAndRemovalTakesOneAtATime)
{
    GuiInterface gui;
    std::vector<std::string> log;
    LoggingReceptor a ("a", log), stranger ("stranger", log);
    gui.addReceptor (5, &a);
    gui.addReceptor (5, &a);
    // Neither removal matches a registration: the stranger was never on 5 and nothing is on 6.
    // Both entries of a must survive, so the next change is logged twice.
    gui.removeReceptor (5, &stranger);
    gui.removeReceptor (6, &a);
    gui.notifyParameterChanged (5, 1.0f);
    EXPECT_EQ ((std::vector<std::string> { "a 5=100", "a 5=100" }), log);

    log.clear();
    // One removal takes one of the two entries and leaves the other, so whoever registers twice
    // has to remove twice.
    gui.removeReceptor (5, &a);
    gui.notifyParameterChanged (5, 1.0f);
    EXPECT_EQ ((std::vector<std::string> { "a 5=100" }), log);

    log.clear();
    gui.removeReceptor (5, &a);
    gui.notifyParameterChanged (5, 1.0f);
    EXPECT_TRUE (log.empty());
}

/** The editor's door on a GUI interface of its user-interface thread (this test's). */
struct Door
{
    // The door is declared before the interface because the interface's initialiser asks it for
    // its thread. By the time this body runs both exist, and the door can be given the pointer.
    Door() { door.setGuiInterface (&gui); }

    ThreadDoor door;
    VornakGuiInterface gui { door.getUserInterfaceThread() };
};

TEST (ThreadDoor, ChangesFromAnotherThreadReachTheReceptorsAtTheIdleInIndexOrder)
{
    Door d;
    std::vector<std::string> log;
    LoggingReceptor a ("a", log), b ("b", log), curves ("curves", log);
    d.gui.addReceptor (7, &a);
    d.gui.addReceptor (7, &b);
    d.gui.addReceptor (260, &curves);
    d.gui.addReceptor (3, &b);

    // The worker writes in the order 260, 7, 7, 3, but the idle delivers 3, 7, 260. The two writes
    // of 7 collapse into the newer 0.2, and its learn state follows its value.
    onAnotherThread ([&d] {
        d.door.passValue (260, 0.5f);
        d.door.passValue (7, 0.1f);
        d.door.passValue (7, 0.2f);
        d.door.passLearnState (7, 1.0f);
        d.door.passValue (3, 0.3f);
    });
    EXPECT_TRUE (log.empty()) << "nothing is heard before the idle";
    d.door.applyPending();
    EXPECT_EQ ((std::vector<std::string> { "b 3=30", "a 7=20", "b 7=20", "a learn 1", "b learn 1", "curves 260=50" }), log);

    log.clear();
    d.door.applyPending();
    EXPECT_TRUE (log.empty()) << "each change is applied once";

    // On the user-interface thread a change passes at once.
    d.door.passValue (3, 0.4f);
    d.door.passLearnState (3, 2.0f);
    EXPECT_EQ ((std::vector<std::string> { "b 3=40", "b learn 2" }), log);
}

TEST (ThreadDoor, AChangeOnTheInterfaceThreadSupersedesAnOlderOneFromElsewhere)
{
    Door d;
    std::vector<std::string> log;
    LoggingReceptor a ("a", log);
    d.gui.addReceptor (9, &a);
    // The worker's 0.1 is still pending when this thread writes 0.9, which is heard at once. If
    // the pending value were not dropped, the idle would then put the receptor back to 10.
    onAnotherThread ([&d] { d.door.passValue (9, 0.1f); });
    d.door.passValue (9, 0.9f);
    d.door.applyPending();
    EXPECT_EQ ((std::vector<std::string> { "a 9=90" }), log);
}

TEST (ThreadDoor, ChangesWaitForTheNextWindowAndAWriteWhileClosedSupersedesThem)
{
    Door d;
    std::vector<std::string> log;
    LoggingReceptor a ("a", log);
    d.gui.addReceptor (4, &a);
    d.gui.addReceptor (5, &a);
    // From here on no window is attached, so a change on this thread has nobody to reach, while
    // changes from the worker are kept.
    d.door.setGuiInterface (nullptr);
    onAnotherThread ([&d] {
        d.door.passValue (4, 0.1f);
        d.door.passValue (5, 0.2f);
        d.door.passNote (60, true);
    });
    // This write discards the pending 0.2 of index 5 and leaves nothing pending itself, so 5 is
    // missing from the log after the window returns.
    d.door.passValue (5, 0.7f);
    // A note passed on this thread while closed is not kept, so the keyboard later lights 60 and
    // not 61.
    d.door.passNote (61, true);
    // An idle without a window must not use up what is pending, since index 4 and note 60 are
    // still expected after the next attachment.
    d.door.applyPending();
    EXPECT_TRUE (log.empty()) << "no window, nobody hears";

    RecordingKeyboard keyboard;
    d.gui.setKeyboardListener (&keyboard);
    d.door.setGuiInterface (&d.gui);
    d.door.applyPending();
    EXPECT_EQ ((std::vector<std::string> { "a 4=10" }), log)
        << "the newer value of 5, written while closed, is the one the window reads when it opens";
    EXPECT_EQ ((std::vector<int> { 60 }), keyboard.keys);
}

TEST (ThreadDoor, IndexesBeyondTheEditorsTableFromOtherThreadsAreDropped)
{
    Door d;
    std::vector<std::string> log;
    LoggingReceptor a ("a", log);
    // With receptors asked for at 281 and -1, the empty log says more than that nobody was
    // listening.
    d.gui.addReceptor (281, &a);
    d.gui.addReceptor (-1, &a);
    onAnotherThread ([&d] {
        d.door.passValue (281, 0.5f);
        d.door.passValue (-1, 0.5f);
        d.door.passLearnState (5000, 1.0f);
    });
    d.door.applyPending();
    EXPECT_TRUE (log.empty());
}

TEST (PresetModifiedRule, TheInstrumentsOwnParametersButPitchBendAndTheSelectionMarkThePreset)
{
    // index, marks the preset
    const std::vector<std::tuple<int, bool>> rows {
        { 0, true },    { 113, true },  { 114, false }, { 115, true },  { 178, true },  { 255, true },
        { 256, false }, { 257, false }, { 258, false }, { 259, true },  { 264, true },  { 265, false },
        { 266, false }, { 272, false }, { 279, false }, { 280, false },
    };
    // The rule has to give the same answer on both routes: through the door and its idle, and by a
    // direct call on the interface.
    for (const bool fromAnotherThread : { false, true })
    {
        for (const auto& [index, marks] : rows)
        {
            // A fresh door and toolbar for each row start the count at zero, so the check below
            // can ask for exactly one mark and no repeats.
            Door d;
            RecordingToolbar toolbar;
            d.gui.setPresetModifiedListener (&toolbar);
            if (fromAnotherThread)
            {
                // The index is copied into a capture of its own because a structured binding
                // cannot be captured directly in C++17.
                onAnotherThread ([&d, index = index] { d.door.passValue (index, 0.5f); });
                EXPECT_EQ (0, toolbar.modified) << index << ": only the idle tells the toolbar";
                d.door.applyPending();
            }
            else
            {
                d.gui.notifyParameterChanged (index, 0.5f);
            }
            EXPECT_EQ (marks ? 1 : 0, toolbar.modified) << index;
        }
    }

    // A change without a listener must neither fail nor be remembered: the toolbar attached
    // afterwards still counts 0 modifications.
    VornakGuiInterface gui;
    gui.notifyParameterChanged (3, 0.5f);   // no listener yet
    RecordingToolbar toolbar;
    gui.setPresetModifiedListener (&toolbar);
    gui.notifyPresetReloaded();
    gui.notifyLearnState (3, 1.0f);
    EXPECT_EQ (1, toolbar.reloaded);
    EXPECT_EQ (0, toolbar.modified) << "learn states never mark the preset";
}

TEST (KeyboardLights, NotesFromTheAudioThreadLightKeysAtTheNextIdle)
{
    Door d;
    RecordingKeyboard keyboard;
    d.gui.setKeyboardListener (&keyboard);

    // Both calls run on the interface thread, so the key lights and goes dark without an idle in
    // between.
    d.gui.keyDown (60);
    d.door.passNote (60, false);
    EXPECT_EQ ((std::vector<int> { 60, -60 }), keyboard.keys);

    keyboard.keys.clear();
    // Note 72 goes on and off before the idle, so only its release is shown. Note 200 lies above
    // the MIDI range of 0 to 127 and is dropped.
    onAnotherThread ([&d] {
        d.door.passNote (64, true);
        d.door.passNote (48, true);
        d.door.passNote (72, true);
        d.door.passNote (72, false);
        d.door.passNote (200, true);
    });
    EXPECT_TRUE (keyboard.keys.empty());
    d.door.applyPending();
    EXPECT_EQ ((std::vector<int> { 48, 64, -72 }), keyboard.keys) << "the newest state of each key, in note order";
}

TEST (BitmapCache, SharesOneBitmapPerIdAndLetsThemGoWithTheLastEditor)
{
    // Two users stand for two open editors; the bitmaps must outlast the first one that leaves.
    bitmapCache::addUser();
    bitmapCache::addUser();
    CBitmap* knob = getCachedBitmap (3001);
    EXPECT_EQ (knob, getCachedBitmap (3001));
    EXPECT_TRUE (knob->isLoaded());
    EXPECT_EQ (knob, getCachedBitmapTransparent (3001)) << "the first request decides";

    // The bypass picture's corner is key green: drawn transparently it lets the red show.
    CBitmap* bypass = getCachedBitmapTransparent (9000);
    juce::Image shown (juce::Image::RGB, 19, 19, true);
    {
        // The graphics context lives in a scope of its own so that drawing has finished before the
        // pixel is read. The red fill comes first, to show through wherever the picture is
        // transparent.
        juce::Graphics g (shown);
        g.fillAll (juce::Colours::red);
        CDrawContext context (nullptr, g, CRect (0, 0, 19, 19));
        bypass->drawTransparent (&context, CRect (0, 0, 19, 19));
    }
    EXPECT_EQ (juce::Colours::red, shown.getPixelAt (0, 0)) << "the bypass picture has the transparent colour";
    // The count is taken here and not fixed in advance; it covers at least pictures 3001 and 9000.
    const int held = bitmapCache::size();
    EXPECT_GE (held, 2);

    bitmapCache::removeUser();
    EXPECT_EQ (held, bitmapCache::size()) << "an editor is still open";
    // The last user empties the cache, so the bitmap pointers fetched above are not used after
    // this point.
    bitmapCache::removeUser();
    EXPECT_EQ (0, bitmapCache::size());

    bitmapCache::addUser();
    EXPECT_TRUE (getCachedBitmap (3001)->isLoaded()) << "the next editor loads them again";
    // The count restarts from nothing, and only 3001 has been asked for since.
    EXPECT_EQ (1, bitmapCache::size());
    bitmapCache::removeUser();
}

} // namespace
} // namespace vornix::test
