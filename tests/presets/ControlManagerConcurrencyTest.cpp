#include "support/TestFolders.h"
#include "support/WaitUntil.h"

#include <ControlManager.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

using namespace vornix;

namespace {

constexpr int cc = ControlMap::controller;

struct NullListener : MidiNRPNListener
{
    void onController (int, int) override {}
    void onPitchBendRange (int) override {}
};

struct CountingHandler : ControlMapHandler
{
    void setParameter (int index, float value) override
    {
        if (index < 0 || index >= ParameterSmoother::parameterCount || ! std::isfinite (value))
            bad.fetch_add (1, std::memory_order_relaxed);

        writes.fetch_add (1, std::memory_order_relaxed);
    }

    std::atomic<int> writes { 0 };
    std::atomic<int> bad { 0 };
};

} // namespace

class ControlManagerConcurrency : public test::FreshXdgFolders
{
protected:
    ControlMapRepositoryHolder::Reference repository = ControlMapRepositoryHolder::getInstance();
    NullListener listener;
};

// An instance's audio thread plays controllers and learns while another instance's editor
// learns, renames and removes the very maps the first one uses. The audio side must never
// meet a removed map (AddressSanitizer reports any use of freed memory) and never wait.
TEST_F (ControlManagerConcurrency, AudioThreadSurvivesLearningRenamingAndRemovingMaps)
{
    repository->setFolder (makeFolder ("control"));
    ControlManager audioSide (&listener), editorSide (&listener);
    editorSide.createMap ("Base");
    editorSide.makeCurrentMapDefault();
    editorSide.createMap ("Live0");
    audioSide.selectMapByName ("Live0");
    audioSide.learnActive = true;

    std::atomic<bool> running { true };
    CountingHandler handler;
    std::atomic<int> audioBlocks { 0 };

    std::thread audio ([&]
    {
        int n = 0;

        while (running.load (std::memory_order_relaxed))
        {
            const int control = n % 24;
            const float value = (float) (n % 128) / 127.0f;
            audioSide.learnFromMidiControl (cc, control, value);
            audioSide.dispatchControl (cc, control, value);
            audioSide.stepSmoothedValues (&handler);
            ++n;
            audioBlocks.fetch_add (1, std::memory_order_release);
        }
    });

    // A busy machine need not run the audio thread at all while the editor works: each round
    // waits until it has played a block since the round before began, so that the audio side
    // meets the edits all along.
    for (int round = 0, seen = 0; round < 300; ++round)
    {
        if (! test::waitUntil ([&] { return audioBlocks.load (std::memory_order_acquire) > seen; }, [] {}))
        {
            ADD_FAILURE() << "the audio thread played no block before round " << round;
            break;
        }

        seen = audioBlocks.load (std::memory_order_acquire);

        const juce::String name ("Live" + juce::String (round));
        const juce::String renamed ("Live" + juce::String (round + 1));

        // This instance's editor learns into the map the audio side uses.
        audioSide.setLearnTarget (round % 100);
        audioSide.processAssignmentRequests();
        editorSide.selectMapByName (name);
        editorSide.learnAssignment (cc, round % 24, 100 + round % 100);
        editorSide.getCurrentMap()->setAssignmentMax (cc, round % 24, 100 + round % 100, 0.5f);

        // Rename: save under the new name, remove the old one, and let the audio side
        // follow the new name again after falling back to the default.
        editorSide.saveCurrentMapAs (renamed);
        editorSide.selectMapByName (name);
        editorSide.removeCurrentMap();
        EXPECT_EQ (juce::String ("Base"), audioSide.getCurrentMap()->getName());
        audioSide.selectMapByName (renamed);

        if (round % 50 == 49)
        {
            editorSide.createMap ("Scratch");
            editorSide.removeCurrentMap();
        }
    }

    running = false;
    audio.join();

    EXPECT_EQ (0, handler.bad.load());
    EXPECT_EQ (juce::StringArray ({ "Base", "Live300" }), editorSide.getConfigurationNames());
}

// While the editor holds the manager lock, the audio side drops events instead of waiting.
TEST_F (ControlManagerConcurrency, AudioCallsNeverWaitForTheManagerLock)
{
    ControlManager manager (&listener);
    manager.createMap ("A");
    manager.learnAssignment (cc, 7, 1);

    std::unique_lock<std::recursive_mutex> editorHolds (ControlManager::getLock());
    CountingHandler handler;

    std::thread audio ([&]
    {
        for (int i = 0; i < 100; ++i)
        {
            manager.dispatchControl (cc, 7, 1.0f);
            manager.stepSmoothedValues (&handler);
            manager.learnFromMidiControl (cc, 9, 0.5f);
        }
    });

    audio.join();
    EXPECT_EQ (0, handler.writes.load());
    editorHolds.unlock();

    manager.dispatchControl (cc, 7, 1.0f);
    manager.stepSmoothedValues (&handler);
    EXPECT_EQ (1, handler.writes.load());
}
