#pragma once

#include <pluginterfaces/vst/ivstevents.h>

#include <vector>

namespace Steinberg::Vst {

/**
    The events of one processing call, in a list whose room is fixed when it is made: adding
    an event never allocates, so the list can be filled on the render thread. An event that
    finds no room is refused.
*/
class EventList : public IEventList
{
public:
    static constexpr int32 kDefaultCapacity = 2048;

    explicit EventList (int32 capacity = kDefaultCapacity);
    virtual ~EventList();

    int32 PLUGIN_API getEventCount() override { return count; }
    tresult PLUGIN_API getEvent (int32 index, Event& e) override;
    tresult PLUGIN_API addEvent (Event& e) override;

    /** Empties the list; its room stays. */
    void clear() noexcept { count = 0; }

    /** The event at the index, or nullptr. */
    const Event* at (int32 index) const noexcept;

    DECLARE_FUNKNOWN_METHODS

private:
    std::vector<Event> events;
    int32 count = 0;
};

} // namespace Steinberg::Vst
