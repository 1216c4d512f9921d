/*
 * Fills an array made once from the front and reads it back by copy. The count alone tells which
 * slots hold events, so those past it may keep old ones, which at() never hands out.
 */
#include "EventList.h"

namespace Steinberg::Vst {

IMPLEMENT_FUNKNOWN_METHODS (EventList, IEventList, IEventList::iid)

EventList::EventList (int32 capacity)
    : events (static_cast<size_t> (capacity > 0 ? capacity : 0))
{
    FUNKNOWN_CTOR
}

EventList::~EventList()
{
    FUNKNOWN_DTOR
}

tresult PLUGIN_API EventList::getEvent (int32 index, Event& e)
{
    const Event* found = at (index);

    if (found == nullptr)
        return kInvalidArgument;

    e = *found;
    return kResultOk;
}

tresult PLUGIN_API EventList::addEvent (Event& e)
{
    // The vector's size is the capacity: a list made for 0 or fewer events refuses the first one.
    if (count >= static_cast<int32> (events.size()))
        return kResultFalse;

    events[static_cast<size_t> (count++)] = e;
    return kResultOk;
}

const Event* EventList::at (int32 index) const noexcept
{
    return index >= 0 && index < count ? &events[static_cast<size_t> (index)] : nullptr;
}

} // namespace Steinberg::Vst
