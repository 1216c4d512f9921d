/*
 * Checks the rows that link controllers to parameters, and the smoother that moves a parameter
 * step by step to its target. A map scales an incoming value by the range of each matching row and
 * sets the result as a target in the smoother, whose steps then report values to a handler. Learn
 * requests take a second path: they wait in a fixed ring until they are processed into rows. One
 * lock is shared by all maps, and dispatch gives up when it is busy instead of waiting.
 */
#include <ControlMap.h>
#include <ParameterSmoother.h>

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <utility>
#include <vector>

using namespace vornix;

namespace {

constexpr int cc = ControlMap::controller;
constexpr int nrpn = ControlMap::nrpn;

/** Records what the smoothing step writes. */
struct RecordingHandler : ControlMapHandler
{
    void setParameter (int index, float value) override { writes.emplace_back (index, value); }
    std::vector<std::pair<int, float>> writes;
};

/** The smoother's target for a parameter after one dispatch. */
float targetAfterDispatch (ControlMap& map, int parameter, int type, int control, float value)
{
    ParameterSmoother smoother;
    smoother.addParameter (parameter);
    map.dispatchControl (&smoother, type, control, value);
    auto* entry = smoother.find (parameter);
    return entry != nullptr && entry->active ? entry->target : NAN;
}

} // namespace

// A parameter belongs to one controller at a time, so assigning it elsewhere moves it. Repeating
// the same assignment changes nothing, which protects a range the user has edited.
TEST (ControlMap, AssigningMovesAParameterAndKeepsAnEqualRow)
{
    ControlMap map (0, "A");
    map.assign (cc, 7, 12);
    map.setAssignmentMin (cc, 7, 12, 0.25f);

    // The same row again keeps its edited range.
    map.assign (cc, 7, 12);
    EXPECT_FLOAT_EQ (0.25f, map.getAssignmentMin (cc, 7, 12));

    // Another controller takes the parameter; its range starts over at 0..1.
    map.assign (nrpn, 258, 12);
    EXPECT_EQ (258, map.getAssignedControl (12));
    EXPECT_EQ (nrpn, map.getAssignedType (12));
    EXPECT_TRUE (map.isAssignedTo (nrpn, 258, 12));
    EXPECT_FALSE (map.isAssignedTo (cc, 7, 12));
    EXPECT_FLOAT_EQ (0.0f, map.getAssignmentMin (nrpn, 258, 12));
    EXPECT_FLOAT_EQ (1.0f, map.getAssignmentMax (nrpn, 258, 12));
    EXPECT_EQ (std::vector<int> { 12 }, map.getAssignedParameters());

    // Bounds that are not finite are refused.
    map.setAssignmentMin (nrpn, 258, 12, NAN);
    map.setAssignmentMax (nrpn, 258, 12, INFINITY);
    EXPECT_FLOAT_EQ (0.0f, map.getAssignmentMin (nrpn, 258, 12));
    EXPECT_FLOAT_EQ (1.0f, map.getAssignmentMax (nrpn, 258, 12));

    // A missing row reads 0..1 and ignores bound edits.
    map.setAssignmentMax (cc, 7, 12, 0.5f);
    EXPECT_FLOAT_EQ (1.0f, map.getAssignmentMax (cc, 7, 12));
    EXPECT_EQ (-1, map.getAssignedControl (99));
    EXPECT_EQ (0, map.getAssignedType (99));
}

// A row can be looked up by controller and by parameter. Each removal is therefore checked from
// both directions, as a leftover on one side would keep answering for a row that is gone.
TEST (ControlMap, RemovalKeepsBothTablesInStep)
{
    ControlMap map (0, "A");
    map.assign (cc, 7, 1);
    map.assign (cc, 7, 2);
    map.assign (cc, 7, 3);
    map.assign (cc, 8, 4);

    map.removeAssignment (cc, 7, 2);
    EXPECT_EQ ((std::vector<int> { 1, 3, 4 }), map.getAssignedParameters());
    EXPECT_EQ (-1, map.getAssignedControl (2));

    // A negative parameter removes every row of the controller.
    map.removeAssignment (cc, 7, -1);
    EXPECT_EQ (std::vector<int> { 4 }, map.getAssignedParameters());
    EXPECT_EQ (-1, map.getAssignedControl (1));
    EXPECT_EQ (-1, map.getAssignedControl (3));

    map.removeParameter (4);
    // Parameter 77 was not assigned; removing it has no effect.
    map.removeParameter (77);
    EXPECT_TRUE (map.getAssignedParameters().empty());
    EXPECT_EQ (-1, map.getAssignedControl (4));

    map.assign (cc, 1, 5);
    map.clearAssignments();
    EXPECT_TRUE (map.getAssignedParameters().empty());
    EXPECT_EQ (0, map.getAssignedType (5));
}

TEST (ControlMap, DispatchScalesEachRowByItsOwnRange)
{
    ControlMap map (0, "A");
    map.assign (cc, 7, 10);
    map.assign (cc, 7, 11);
    map.setAssignmentMin (cc, 7, 11, 0.2f);
    map.setAssignmentMax (cc, 7, 11, 0.6f);
    map.assign (cc, 1, 12);
    map.setAssignmentMin (cc, 1, 12, 1.0f);
    map.setAssignmentMax (cc, 1, 12, 0.0f);

    ParameterSmoother smoother;
    for (int p : { 10, 11, 12 })
        smoother.addParameter (p);

    map.dispatchControl (&smoother, cc, 7, 0.5f);
    EXPECT_FLOAT_EQ (0.5f, smoother.find (10)->target);
    EXPECT_FLOAT_EQ (0.4f, smoother.find (11)->target);
    EXPECT_TRUE (smoother.find (10)->active);
    // Parameter 12 hangs on controller 1, so a value from controller 7 must leave it at rest.
    EXPECT_FALSE (smoother.find (12)->active);

    // An inverted range runs downward.
    const struct { float in, out; } inverted[] = { { 0.0f, 1.0f }, { 0.25f, 0.75f }, { 1.0f, 0.0f },
                                                   { 1.5f, 0.0f }, { -3.0f, 1.0f } };
    for (auto& c : inverted)
        EXPECT_FLOAT_EQ (c.out, targetAfterDispatch (map, 12, cc, 1, c.in)) << c.in;

    // Other types and controls, and values that are not numbers, reach nothing.
    EXPECT_TRUE (std::isnan (targetAfterDispatch (map, 12, nrpn, 1, 0.5f)));
    EXPECT_TRUE (std::isnan (targetAfterDispatch (map, 12, cc, 2, 0.5f)));
    EXPECT_TRUE (std::isnan (targetAfterDispatch (map, 12, cc, 1, NAN)));
}

TEST (ControlMap, DispatchDropsTheValueWhileTheMapLockIsBusy)
{
    ControlMap map (0, "A");
    map.assign (cc, 7, 10);

    std::unique_lock<std::recursive_mutex> held (ControlMap::getLock());
    float target = 0.0f;
    // The dispatch needs a thread of its own, because the mutex is recursive and the thread that
    // holds it could lock it again. If dispatch waited for the lock, the join below would not
    // return. The target starts at 0, so NaN also proves that the thread ran.
    std::thread audio ([&] { target = targetAfterDispatch (map, 10, cc, 7, 0.5f); });
    audio.join();
    EXPECT_TRUE (std::isnan (target));

    held.unlock();
    EXPECT_FLOAT_EQ (0.5f, targetAfterDispatch (map, 10, cc, 7, 0.5f));
}

// The ring holds 16 waiting requests. When it is full the newest one is dropped and the earlier
// ones stay, so parameters 100 to 115 arrive and 116 does not.
TEST (ControlMap, SeventeenthLearnRequestBeforeADrainIsDropped)
{
    ControlMap map (0, "A");

    for (int i = 0; i < 17; ++i)
        map.requestAssignment (cc, i, 100 + i, 0.5f);

    // Rows are made even without a smoother; the requests' values are then not sent on.
    map.processAssignments (nullptr);

    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE (map.isAssignedTo (cc, i, 100 + i)) << i;

    EXPECT_EQ (-1, map.getAssignedControl (116));
    EXPECT_EQ (16u, map.getAssignedParameters().size());

    // The ring is empty again and takes new requests.
    map.requestAssignment (cc, 16, 116, 0.5f);
    map.processAssignments (nullptr);
    EXPECT_TRUE (map.isAssignedTo (cc, 16, 116));
}

// Processing makes the row first, then dispatches the value, and adds missing smoother entries
// last. Parameter 20 has an entry and starts to move, while 21 gets one too late for this value.
TEST (ControlMap, LearnRequestValueReachesOnlyParametersThatAlreadyGlide)
{
    ControlMap map (0, "A");
    ParameterSmoother smoother;
    smoother.addParameter (20);

    map.requestAssignment (cc, 7, 20, 0.75f);
    map.requestAssignment (cc, 8, 21, 0.75f);
    map.processAssignments (&smoother);

    EXPECT_TRUE (map.isAssignedTo (cc, 7, 20));
    EXPECT_TRUE (map.isAssignedTo (cc, 8, 21));
    EXPECT_TRUE (smoother.find (20)->active);
    EXPECT_FLOAT_EQ (0.75f, smoother.find (20)->target);

    // The new parameter got its entry after the dispatch: still at rest.
    ASSERT_NE (nullptr, smoother.find (21));
    EXPECT_FALSE (smoother.find (21)->active);
}

TEST (ControlMap, CopiesCarryTablesIdNameAndWaitingRequests)
{
    ControlMap map (4, "Live");
    map.assign (cc, 7, 1);
    map.setAssignmentMax (cc, 7, 1, 0.5f);
    map.requestAssignment (cc, 9, 2, 0.0f);

    ControlMap copy (map);
    EXPECT_EQ (4, copy.getId());
    EXPECT_EQ (juce::String ("Live"), copy.getName());
    EXPECT_TRUE (copy == map);

    // The copied request becomes a row in the copy alone. The original still has it waiting, so
    // the two now differ.
    copy.processAssignments (nullptr);
    EXPECT_TRUE (copy.isAssignedTo (cc, 9, 2));
    EXPECT_TRUE (copy != map);

    ControlMap other (9, "Other");
    other = map;
    EXPECT_TRUE (other == map);
    // An edit to the source after the assignment does not reach the other map, so the rows were
    // copied and are not shared.
    map.setAssignmentMax (cc, 7, 1, 0.75f);
    EXPECT_FALSE (other == map);

    // Equality looks at rows and bounds only.
    ControlMap a (1, "a"), b (2, "b");
    a.assign (cc, 7, 1);
    b.assign (cc, 7, 1);
    EXPECT_TRUE (a == b);
    b.assign (cc, 7, 2);
    EXPECT_FALSE (a == b);
}

TEST (ParameterSmoother, GlidesFastThenSlowAndSnapsToTheTarget)
{
    EXPECT_NEAR (0.0224206, ParameterSmoother::fastCoefficient, 1e-7);
    EXPECT_NEAR (0.0028305, ParameterSmoother::slowCoefficient, 1e-7);

    ParameterSmoother smoother;
    smoother.addParameter (7);
    smoother.setTarget (7, 1.0f);

    RecordingHandler handler;
    float previous = 0.0f;
    int steps = 0;

    // The step limit ends the loop if the entry does not come to rest.
    while (smoother.find (7)->active && steps < 10000)
    {
        smoother.step (&handler);
        ++steps;
        ASSERT_EQ (steps, (int) handler.writes.size());

        const float gap = 1.0f - previous;
        const float expectedFactor = gap > 0.05f ? ParameterSmoother::fastCoefficient : ParameterSmoother::slowCoefficient;
        const float value = handler.writes.back().second;

        // The final write jumps to the target and does not follow either factor, so it is left
        // out.
        if (value != 1.0f)
        {
            EXPECT_NEAR (expectedFactor, (value - previous) / gap, 1e-4) << "step " << steps;
        }

        previous = value;
    }

    EXPECT_EQ (1.0f, handler.writes.back().second);
    // The write before the last must still be 0.005 or more away, so the jump is not made too
    // early and stays too small to hear as a step.
    EXPECT_GE (1.0f - handler.writes[handler.writes.size() - 2].second, 0.005f);

    // Fast steps close the gap to 0.05 in about ln(20)/0.0224 steps, slow ones take it to
    // 0.005 in about ln(10)/0.00283 more.
    EXPECT_NEAR (133 + 813, steps, 10);

    // At rest nothing is written.
    handler.writes.clear();
    smoother.step (&handler);
    EXPECT_TRUE (handler.writes.empty());
}

TEST (ParameterSmoother, KeepsEntriesOnlyForInstrumentParameters)
{
    ParameterSmoother smoother;
    smoother.addParameter (3);
    smoother.setTarget (3, 0.5f);
    // Adding an existing entry keeps its target and its movement; a reset here would stop a
    // running glide.
    smoother.addParameter (3);
    EXPECT_TRUE (smoother.find (3)->active);

    for (int outside : { -1, ParameterSmoother::parameterCount, 100000 })
    {
        smoother.addParameter (outside);
        EXPECT_EQ (nullptr, smoother.find (outside)) << outside;
    }

    ControlMap map (0, "A");
    map.assign (1, 7, 5);
    map.assign (1, 7, -1);
    map.assign (2, 300, 264);
    // Entries are made to match the rows of the map: 3 has no row and goes, 5 and 264 get entries,
    // and -1 is outside the range and is skipped.
    smoother.rebuild (&map);
    EXPECT_EQ (nullptr, smoother.find (3));
    EXPECT_NE (nullptr, smoother.find (5));
    EXPECT_NE (nullptr, smoother.find (264));
    EXPECT_EQ (nullptr, smoother.find (-1));

    // Without a map the current entries stay as they are.
    smoother.rebuild (nullptr);
    EXPECT_NE (nullptr, smoother.find (5));

    smoother.removeParameter (5);
    EXPECT_EQ (nullptr, smoother.find (5));
}
