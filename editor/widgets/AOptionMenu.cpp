/*
 * Pairs menu entries with integers by keeping a fixed array in step with the entry index.
 */
#include "AOptionMenu.h"

namespace vornix {

AOptionMenu::AOptionMenu (const CRect& rect, CControlListener* listener, long menuTag, void* menuOwner, int value)
    : COptionMenu (rect, listener, menuTag, nullptr, nullptr, 0), owner (menuOwner), ownerValue (value)
{
    values.fill (-1);
}

bool AOptionMenu::addEntryWithValue (const char* text, int value)
{
    addEntry (text);
    const long count = getNbEntries();
    // The count already includes the new entry, so the third entry gives 3 and fills slot 2.
    if (count < 1 || count > kMaxValues)
        return false;
    values[(std::size_t) (count - 1)] = value;
    return true;
}

int AOptionMenu::getEntryValue (long index) const noexcept
{
    return index >= 0 && index < kMaxValues ? values[(std::size_t) index] : -1;
}

} // namespace vornix
