// Our VST 3 hosting layer: the parameter points and events with their fixed room, and the
// attributes of host messages.

#include <EventList.h>
#include <HostClasses.h>
#include <ParameterChanges.h>

#include <gtest/gtest.h>


using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Each test drives one container of the hosting layer directly and reads back what it kept, with
// no state shared between tests. They fill a container to its room, try one more, then check that
// what was held is still there. The result codes tell the cases apart: kResultOk for something
// taken or found, kResultFalse for a refused addition or an attribute that is missing or of
// another kind, and kInvalidArgument for an index past the end. The parameter queues answer with
// null pointers instead.
TEST (ParameterValueQueue, KeepsItsPointsInTimeOrderWithinItsRoom)
{
    ParameterValueQueue queue;
    queue.reset (7);
    int32 index = -1;

    queue.addPoint (10, 0.1, index);
    queue.addPoint (5, 0.05, index);
    EXPECT_EQ (index, 0) << "an earlier point goes before";
    queue.addPoint (10, 0.2, index);
    EXPECT_EQ (queue.getPointCount(), 2) << "a point at an offset held replaces it";

    // The offsets start above the 10 already held, so each point is appended. The last one gets
    // offset kCapacity + 17, so the 1000 used below is later only while kCapacity is under 983.
    for (int32 offset = 20; queue.getPointCount() < ParameterValueQueue::kCapacity; ++offset)
        queue.addPoint (offset, 0.3, index);

    // Full: a later point's value replaces the last one; an earlier point is refused.
    EXPECT_EQ (queue.addPoint (1000, 0.9, index), kResultOk);
    EXPECT_EQ (queue.addPoint (0, 0.0, index), kResultFalse);
    EXPECT_EQ (queue.getPointCount(), ParameterValueQueue::kCapacity);

    int32 offset = 0;
    ParamValue value = 0.0;
    queue.getPoint (ParameterValueQueue::kCapacity - 1, offset, value);
    EXPECT_EQ (offset, 1000);
    EXPECT_EQ (value, 0.9);
    // Point 1 is still the one at offset 10, with the 0.2 that replaced 0.1. The refused point at
    // offset 0 has shifted nothing.
    queue.getPoint (1, offset, value);
    EXPECT_EQ (value, 0.2);
    EXPECT_EQ (queue.getPoint (ParameterValueQueue::kCapacity, offset, value), kInvalidArgument);
}

TEST (ParameterChanges, GivesEachParameterOneQueueWithinItsRoom)
{
    ParameterChanges changes (2);
    int32 index = -1;

    IParamValueQueue* first = changes.addParameterData (3, index);
    EXPECT_EQ (index, 0);
    // Asking again for an id already held must give the same queue, not use up the second place.
    EXPECT_EQ (changes.addParameterData (3, index), first);
    EXPECT_NE (changes.addParameterData (4, index), nullptr);
    EXPECT_EQ (changes.addParameterData (5, index), nullptr) << "no room for a third parameter";
    EXPECT_EQ (changes.getParameterCount(), 2);

    // Clearing resets the count, and index 0 is then out of range although a queue was handed out
    // for it before.
    changes.clearQueue();
    EXPECT_EQ (changes.getParameterCount(), 0);
    EXPECT_EQ (changes.getParameterData (0), nullptr);
}

TEST (EventList, RefusesAnEventBeyondItsRoom)
{
    EventList events (2);
    Event event {};
    event.sampleOffset = 3;
    EXPECT_EQ (events.addEvent (event), kResultOk);
    EXPECT_EQ (events.addEvent (event), kResultOk);
    EXPECT_EQ (events.addEvent (event), kResultFalse);
    EXPECT_EQ (events.getEventCount(), 2);

    Event read {};
    EXPECT_EQ (events.getEvent (1, read), kResultOk);
    EXPECT_EQ (read.sampleOffset, 3);
    // Two events are held, so index 1 is the last and index 2, equal to the count, is refused.
    EXPECT_EQ (events.getEvent (2, read), kInvalidArgument);

    events.clear();
    EXPECT_EQ (events.getEventCount(), 0);
}

TEST (HostAttributeList, KeepsValuesOfEachKindAndCutsTextsToTheRoomGiven)
{
    HostMessage message;
    message.setMessageID ("JuceVST3EditController");
    EXPECT_STREQ (message.getMessageID(), "JuceVST3EditController");
    IAttributeList& attributes = *message.getAttributes();

    int64 integer = 0;
    double number = 0.0;
    // The number needs more than 32 bits, so a value narrowed on the way would not compare equal.
    EXPECT_EQ (attributes.setInt ("pointer", 1234567890123), kResultOk);
    EXPECT_EQ (attributes.getInt ("pointer", integer), kResultOk);
    EXPECT_EQ (integer, 1234567890123);
    EXPECT_EQ (attributes.getFloat ("pointer", number), kResultFalse) << "a value of another kind";
    EXPECT_EQ (attributes.getInt ("missing", integer), kResultFalse);

    const TChar text[] = { 'V', 'o', 'r', 'n', 'i', 'x', 0 };
    // Filled with ones, so the zero expected in room[3] must have been written. The size passed is
    // in bytes, not characters: four TChars hold "Vor" and the terminator.
    TChar room[4] = { 1, 1, 1, 1 };
    EXPECT_EQ (attributes.setString ("name", text), kResultOk);
    EXPECT_EQ (attributes.getString ("name", room, sizeof (room)), kResultOk);
    EXPECT_EQ (room[0], 'V');
    EXPECT_EQ (room[2], 'r');
    EXPECT_EQ (room[3], 0) << "cut, with its terminator";

    const char bytes[] = { 1, 2, 3 };
    const void* data = nullptr;
    uint32 size = 0;
    EXPECT_EQ (attributes.setBinary ("block", bytes, sizeof (bytes)), kResultOk);
    EXPECT_EQ (attributes.getBinary ("block", data, size), kResultOk);
    ASSERT_EQ (size, 3u);
    EXPECT_EQ (static_cast<const char*> (data)[2], 3);
}

} // namespace
