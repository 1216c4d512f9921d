#pragma once

#include "StoreStatus.h"

namespace vornix {

/** Why a command on the preset library did nothing, or not all it should, as the toolbar
    tells the user what the store answered: a format whose %s is the name of what the
    command acted on. Null for ok, which needs no word. */
const char* storeStatusText (StoreStatus status) noexcept;

} // namespace vornix
