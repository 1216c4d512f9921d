/*
 * Collects parameter changes as points sorted by sample offset, in one queue per changed
 * parameter. addParameterData() finds the parameter's queue or takes the next unused one,
 * addPoint() fills it, and the getters read both back by index. Emptying the set only sets its
 * count to 0, so a queue keeps its old content until it is taken again.
 */
#include "ParameterChanges.h"

#include <algorithm>

namespace Steinberg::Vst {

IMPLEMENT_FUNKNOWN_METHODS (ParameterValueQueue, IParamValueQueue, IParamValueQueue::iid)

ParameterValueQueue::ParameterValueQueue()
{
    FUNKNOWN_CTOR
}

ParameterValueQueue::~ParameterValueQueue()
{
    FUNKNOWN_DTOR
}

tresult PLUGIN_API ParameterValueQueue::getPoint (int32 index, int32& sampleOffset, ParamValue& value)
{
    if (index < 0 || index >= count)
        return kInvalidArgument;

    sampleOffset = points[index].offset;
    value = points[index].value;
    return kResultOk;
}

tresult PLUGIN_API ParameterValueQueue::addPoint (int32 sampleOffset, ParamValue value, int32& index)
{
    // Where the point belongs: behind every earlier one.
    int32 at = count;
    // Searching from the back costs no step for points that come in time order. With offsets 0, 64
    // and 128 held, 100 stops at index 2 and 128 moves up to 3.
    while (at > 0 && points[at - 1].offset > sampleOffset)
        --at;

    // Offsets are sorted and unique, so an equal one can only lie just before the place found.
    if (at > 0 && points[at - 1].offset == sampleOffset)
    {
        points[at - 1].value = value;
        index = at - 1;
        return kResultOk;
    }

    if (count == kCapacity)
    {
        // With the last of 16 points at 500, a new offset of 400 is refused, while 600 takes the
        // last slot and the order still holds.
        if (at < count)
            return kResultFalse;

        points[count - 1] = { sampleOffset, value };
        index = count - 1;
        return kResultOk;
    }

    // Copies from the end because the ranges overlap; the queue is not full here, so the slot at
    // count exists.
    std::move_backward (points + at, points + count, points + count + 1);
    points[at] = { sampleOffset, value };
    ++count;
    index = at;
    return kResultOk;
}

void ParameterValueQueue::reset (ParamID parameter) noexcept
{
    id = parameter;
    count = 0;
}

IMPLEMENT_FUNKNOWN_METHODS (ParameterChanges, IParameterChanges, IParameterChanges::iid)

ParameterChanges::ParameterChanges (int32 maxParameters)
{
    FUNKNOWN_CTOR
    setMaxParameters (maxParameters);
}

ParameterChanges::~ParameterChanges()
{
    FUNKNOWN_DTOR
}

void ParameterChanges::setMaxParameters (int32 maxParameters)
{
    // Shrinking destroys the queues past the new size, so pointers to them handed out earlier end
    // here. The others are kept, and only new slots get a queue made.
    used = 0;
    queues.resize (static_cast<size_t> (std::max (maxParameters, 0)));

    for (auto& queue : queues)
        if (queue == nullptr)
            queue = std::make_unique<ParameterValueQueue>();
}

IParamValueQueue* PLUGIN_API ParameterChanges::getParameterData (int32 index)
{
    return index >= 0 && index < used ? queues[static_cast<size_t> (index)].get() : nullptr;
}

IParamValueQueue* PLUGIN_API ParameterChanges::addParameterData (const ParamID& id, int32& index)
{
    for (int32 i = 0; i < used; ++i)
    {
        if (queues[static_cast<size_t> (i)]->getParameterId() == id)
        {
            index = i;
            return queues[static_cast<size_t> (i)].get();
        }
    }

    if (used >= static_cast<int32> (queues.size()))
        return nullptr;

    ParameterValueQueue* queue = queues[static_cast<size_t> (used)].get();
    queue->reset (id);
    index = used++;
    return queue;
}

} // namespace Steinberg::Vst
