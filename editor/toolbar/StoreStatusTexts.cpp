#include "StoreStatusTexts.h"

namespace vornix {

namespace {

struct StatusText
{
    StoreStatus status;
    const char* text;
};

/** One text for each failure: the user learns from it what to do next. */
constexpr StatusText kStatusTexts[] = {
    { StoreStatus::missing, "\"%s\" is not in the library: nothing was changed." },
    { StoreStatus::filesFailed, "The library's files for \"%s\" could not be written: the disk may be full, or the data folder read-only." },
    { StoreStatus::gone, "\"%s\" is no longer in the library: another program may have deleted or renamed it." },
    { StoreStatus::nameTaken, "This name is already taken. Please choose another one." },
    { StoreStatus::full, "The library cannot hold another entry there: nothing was added." },
    { StoreStatus::busy, "Another program kept the preset library busy: nothing was changed. Please try again." },
    { StoreStatus::changed, "Another program changed the library meanwhile: nothing was changed. Please choose again." },
    { StoreStatus::entryKept, "\"%s\" is the last of its kind now (another program deleted the others), and the library keeps "
                              "one: nothing was deleted." },
};

} // namespace

const char* storeStatusText (StoreStatus status) noexcept
{
    for (const StatusText& row : kStatusTexts)
        if (row.status == status)
            return row.text;
    return nullptr;
}

} // namespace vornix
