/*
 * Drives ControlManager through learning, dispatching, editing and switching maps, with direct
 * calls in place of MIDI input and a recorder in place of the synth parameters. Learning from MIDI
 * takes two steps: learnFromMidiControl queues a request and processAssignmentRequests applies it
 * to the current map. Playing does too: dispatchControl takes the controller value, and repeated
 * calls of stepSmoothedValues carry it to the handler. Managers share their maps through one
 * repository, so removing a map in one can change the current map of another. The fixture points
 * that repository at a fresh folder before a test makes its first manager.
 */
#include "support/TestFolders.h"

#include <ControlManager.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace vornix;

namespace {

constexpr int cc = ControlMap::controller;
constexpr int nrpn = ControlMap::nrpn;

// Satisfies the manager's constructor; these tests look at maps and handler writes, so the
// callbacks are dropped.
struct NullListener : MidiNRPNListener
{
    void onController (int, int) override {}
    void onPitchBendRange (int) override {}
};

/** The last value the smoothing step wrote per parameter. */
struct RecordingHandler : ControlMapHandler
{
    // The counter is needed beside the map: reading last[n] for a parameter that was not written
    // inserts 0, which looks like a real value, whereas writes == 0 proves that nothing arrived.
    void setParameter (int index, float value) override { last[index] = value; ++writes; }
    std::map<int, float> last;
    int writes = 0;
};

} // namespace

class ControlManagerTest : public test::FreshXdgFolders
{
protected:
    // Members are initialised before this body runs, so repository can already be used here.
    ControlManagerTest() { repository->setFolder (makeFolder ("control")); }

    /** Runs the smoothing step until nothing moves. */
    static void settle (ControlManager& manager, RecordingHandler& handler)
    {
        // A fixed number of steps, not a check for rest: tests comparing exact values rely on the
        // glide ending within it.
        for (int i = 0; i < 5000; ++i)
            manager.stepSmoothedValues (&handler);
    }

    ControlMapRepositoryHolder::Reference repository = ControlMapRepositoryHolder::getInstance();
    NullListener listener;
};

TEST_F (ControlManagerTest, WithoutACurrentMapNothingIsLearntOrDispatched)
{
    ControlManager manager (&listener);
    EXPECT_EQ (nullptr, manager.getCurrentMap());
    EXPECT_EQ (-1, manager.getCurrentMapId());

    manager.setLearnTarget (5);
    manager.learnActive = true;
    manager.learnFromMidiControl (cc, 7, 1.0f);
    manager.learnAssignment (cc, 7, 5);
    manager.dispatchControl (cc, 7, 1.0f);
    RecordingHandler handler;
    manager.stepSmoothedValues (&handler);

    EXPECT_EQ (0, handler.writes);
    // The target 5 set above was not kept, because there is no map to learn into.
    EXPECT_EQ (-1, manager.getLearnTarget());
    EXPECT_EQ (-1, manager.getAssignedControl (5));
    EXPECT_EQ (0, manager.getAssignedType (5));
    EXPECT_FLOAT_EQ (0.0f, manager.getLearnMin());
    EXPECT_FLOAT_EQ (1.0f, manager.getLearnMax());
}

TEST_F (ControlManagerTest, ControllersGlideIntoTheHandler)
{
    ControlManager manager (&listener);
    manager.createMap ("Live");
    manager.learnAssignment (cc, 7, 12);
    // The sum is the number 258 used below, beyond the 0 to 127 of plain controllers.
    manager.learnAssignment (nrpn, 128 + 130, 40);
    // The minimum lies above the maximum, which reverses the range: the full value 1.0 sent below
    // ends at the maximum, 0.5.
    manager.getCurrentMap()->setAssignmentMin (nrpn, 258, 40, 1.0f);
    manager.getCurrentMap()->setAssignmentMax (nrpn, 258, 40, 0.5f);

    RecordingHandler handler;
    manager.dispatchControl (cc, 7, 0.5f);
    manager.dispatchControl (nrpn, 258, 1.0f);
    manager.stepSmoothedValues (&handler);
    // One step must land strictly between the start and the target; reaching 0.5 at once would be
    // a jump.
    EXPECT_GT (handler.last[12], 0.0f);
    EXPECT_LT (handler.last[12], 0.5f);

    settle (manager, handler);
    EXPECT_FLOAT_EQ (0.5f, handler.last[12]);
    EXPECT_FLOAT_EQ (0.5f, handler.last[40]);
}

TEST_F (ControlManagerTest, LearningQueuesOneRequestPerNewController)
{
    ControlManager manager (&listener);
    manager.createMap ("Live");
    manager.learnAssignment (cc, 7, 30);
    manager.setLearnTarget (30);
    manager.learnActive = true;

    // The target's own controller queues nothing.
    manager.learnFromMidiControl (cc, 7, 0.5f);
    manager.processAssignmentRequests();
    EXPECT_TRUE (manager.getCurrentMap()->isAssignedTo (cc, 7, 30));

    // A stream from another controller queues one request, applied at the next idle call.
    for (int i = 0; i < 30; ++i)
        manager.learnFromMidiControl (cc, 10, (float) i / 127.0f);

    // Still the old controller: the MIDI call itself leaves the map alone until the requests are
    // processed.
    EXPECT_TRUE (manager.getCurrentMap()->isAssignedTo (cc, 7, 30));
    manager.processAssignmentRequests();
    EXPECT_TRUE (manager.getCurrentMap()->isAssignedTo (cc, 10, 30));
    EXPECT_FLOAT_EQ (0.0f, manager.getLearnMin());
    EXPECT_FLOAT_EQ (1.0f, manager.getLearnMax());

    // Learning off: nothing is queued.
    manager.learnActive = false;
    manager.learnFromMidiControl (cc, 11, 0.5f);
    manager.processAssignmentRequests();
    EXPECT_TRUE (manager.getCurrentMap()->isAssignedTo (cc, 10, 30));
}

TEST_F (ControlManagerTest, RequestsWaitWhileNoEditorDrainsThem)
{
    ControlManager manager (&listener);
    manager.createMap ("Live");
    manager.learnActive = true;

    for (int p = 0; p < 20; ++p)
    {
        // The target changes before each event, and each request keeps the one valid when it was
        // queued. Otherwise all of them would go to parameter 19, the last one set.
        manager.setLearnTarget (p);
        manager.learnFromMidiControl (cc, 20 + p, 0.5f);
    }

    manager.processAssignmentRequests();
    // Of 20 requests the first 16 are kept and later ones dropped: p = 15 arrives as controller
    // 35, while p = 16 has no assignment.
    EXPECT_EQ (16u, manager.getCurrentMap()->getAssignedParameters().size());
    EXPECT_TRUE (manager.getCurrentMap()->isAssignedTo (cc, 35, 15));
    EXPECT_EQ (-1, manager.getAssignedControl (16));
}

TEST_F (ControlManagerTest, RangeEditsFollowTheLearnTarget)
{
    ControlManager manager (&listener);
    manager.createMap ("Live");
    manager.setLearnTarget (3);

    // Before any assignment only the pending bounds change.
    manager.setAssignmentMin (0.2f);
    manager.setAssignmentMax (0.8f);
    // Not a number is ignored, so the minimum stays at 0.2.
    manager.setAssignmentMin (NAN);
    EXPECT_FLOAT_EQ (0.2f, manager.getLearnMin());
    EXPECT_FLOAT_EQ (0.8f, manager.getLearnMax());

    manager.learnAssignment (cc, 9, 3);
    EXPECT_FLOAT_EQ (0.0f, manager.getLearnMin()) << "learnt assignments start at 0..1";
    EXPECT_FLOAT_EQ (1.0f, manager.getLearnMax());

    // Now that the target has an assignment, the same call edits the row in the map instead of the
    // pending bound.
    manager.setAssignmentMax (0.25f);
    EXPECT_FLOAT_EQ (0.25f, manager.getCurrentMap()->getAssignmentMax (cc, 9, 3));

    manager.removeAssignment (3);
    EXPECT_EQ (-1, manager.getAssignedControl (3));
    // The pending 0.2 from before the assignment was kept underneath and shows again once the row
    // is gone.
    EXPECT_FLOAT_EQ (0.2f, manager.getLearnMin());
    EXPECT_EQ (nullptr, manager.getSmoother().find (3));
}

TEST_F (ControlManagerTest, ChoosingMaps)
{
    ControlManager manager (&listener);
    manager.createMap ("A");
    manager.learnAssignment (cc, 1, 1);
    // Kept to show further down that emptying "A" by creating it again does not change its id.
    const int idA = manager.getCurrentMapId();
    manager.createMap ("B");
    EXPECT_NE (idA, manager.getCurrentMapId());
    EXPECT_EQ (juce::StringArray ({ "A", "B" }), manager.getConfigurationNames());
    EXPECT_EQ (2, manager.getConfigurationCount());

    manager.setCurrentMapById (idA);
    EXPECT_EQ (juce::String ("A"), manager.getCurrentMap()->getName());
    EXPECT_NE (nullptr, manager.getSmoother().find (1)) << "the smoother follows the chosen map";
    EXPECT_TRUE (manager.isCurrentMap (manager.getMapByName ("A")));
    EXPECT_FALSE (manager.isCurrentMap (manager.getMapByName ("B")));
    EXPECT_TRUE (manager.isCurrentMapStored());

    // An id no map has gives the empty default map: nothing is dispatched.
    manager.setCurrentMapById (999);
    EXPECT_EQ (-1, manager.getCurrentMapId());
    EXPECT_FALSE (manager.isCurrentMapStored());
    RecordingHandler handler;
    manager.dispatchControl (cc, 1, 1.0f);
    settle (manager, handler);
    EXPECT_EQ (0, handler.writes);

    // Creating an existing name empties that configuration instead of failing.
    manager.createMap ("A");
    EXPECT_EQ (idA, manager.getCurrentMapId());
    EXPECT_TRUE (manager.getCurrentMap()->getAssignedParameters().empty());

    manager.selectMapByName ("B");
    manager.makeCurrentMapDefault();
    EXPECT_TRUE (manager.isDefaultMap (manager.getMapByName ("B")));
    EXPECT_EQ (manager.getMapByName ("B"), manager.getDefaultMap());
    manager.saveCurrentMap();
    EXPECT_TRUE (manager.isCurrentMapStored());
}

TEST_F (ControlManagerTest, SaveAsAnExistingOrInvalidNameKeepsTheCurrentMap)
{
    ControlManager manager (&listener);
    manager.createMap ("A");
    manager.createMap ("B");
    manager.learnAssignment (cc, 4, 4);

    for (auto name : { "A", "", "../B" })
    {
        // Caught by hand because the message is checked as well as the type; ADD_FAILURE is
        // reached only if nothing was thrown.
        try
        {
            manager.saveCurrentMapAs (name);
            ADD_FAILURE() << "accepted " << name;
        }
        catch (const ControlMapError& e)
        {
            // Wrapped in juce::String since name is a const char*, and == on it would compare
            // pointers. "A" is taken; the empty name and the one with a slash are invalid.
            EXPECT_STREQ (juce::String (name) == "A" ? "could not add configuration, already exists"
                                                     : "could not add configuration, invalid name", e.what());
        }

        // Checked after each refusal: a failed save must not have switched maps already.
        EXPECT_EQ (juce::String ("B"), manager.getCurrentMap()->getName());
    }

    EXPECT_THROW (manager.createMap ("a/b"), ControlMapInvalidName);
    EXPECT_EQ (juce::String ("B"), manager.getCurrentMap()->getName());

    // A good name copies the rows under a fresh id and makes the copy current.
    const int idB = manager.getCurrentMapId();
    manager.saveCurrentMapAs ("C");
    EXPECT_EQ (juce::String ("C"), manager.getCurrentMap()->getName());
    EXPECT_NE (idB, manager.getCurrentMapId());
    EXPECT_TRUE (manager.getCurrentMap()->isAssignedTo (cc, 4, 4));
    // Equal although name and id differ, so the comparison leaves both out.
    EXPECT_TRUE (*manager.getMapByName ("B") == *manager.getMapByName ("C"));
}

TEST_F (ControlManagerTest, RemovingAMapMovesEveryManagerUsingItToTheDefault)
{
    ControlManager first (&listener), second (&listener), third (&listener);
    first.createMap ("A");
    first.createMap ("B");
    first.createMap ("C");
    first.selectMapByName ("B");
    first.makeCurrentMapDefault();
    // Two managers now use the default "B" and one uses "A", which separates those that must move
    // from the one that must stay.
    second.selectMapByName ("B");
    third.selectMapByName ("A");

    first.removeCurrentMap();
    EXPECT_FALSE (first.getConfigurationNames().contains ("B"));
    EXPECT_EQ (juce::String ("C"), first.getCurrentMap()->getName()) << "the default moved on to the next name";
    // The same map object, not two copies of it.
    EXPECT_EQ (first.getCurrentMap(), second.getCurrentMap());
    EXPECT_EQ (juce::String ("A"), third.getCurrentMap()->getName());

    // The last name in order hands over to the first.
    second.removeCurrentMap();
    // "C" was the default and current in both managers; no name follows it, so the default wraps
    // round to "A".
    EXPECT_EQ (juce::String ("A"), first.getCurrentMap()->getName());
    EXPECT_EQ (juce::String ("A"), second.getCurrentMap()->getName());

    // With nothing left no map is current.
    third.removeCurrentMap();
    // Removing "A" through the third manager also clears the first, which was using it.
    EXPECT_EQ (nullptr, first.getCurrentMap());
    EXPECT_EQ (nullptr, third.getCurrentMap());
    EXPECT_EQ (0, first.getConfigurationCount());

    // The empty default map is not stored: removing it throws and changes nothing.
    first.selectMapByName ("nothing");
    EXPECT_THROW (first.removeCurrentMap(), ControlMapNotFound);
    // An unknown name selects the empty default map with id -1, and the failed removal leaves it
    // selected.
    EXPECT_EQ (-1, first.getCurrentMapId());
}
