#pragma once

#include "vstgui.h"

#include <array>
#include <cstdint>

namespace vornix {

/** A pop-up menu whose entries each carry an integer (the jack menus' sources and
    commands), and an owner with an integer for the owner's use. */
class AOptionMenu : public COptionMenu
{
public:
    static constexpr int kMaxValues = 256;

    AOptionMenu (const CRect& size, CControlListener* listener, long tag, void* owner, int ownerValue);

    /** Adds an entry with its value; false when the menu then holds no entry or more than
        256 (the entry stays, its value is not kept). */
    bool addEntryWithValue (const char* text, int value);
    /** The value of entry index; -1 out of 0..255 or for an entry given none. */
    int getEntryValue (long index) const noexcept;

    void* getOwner() const noexcept { return owner; }
    int getOwnerValue() const noexcept { return ownerValue; }

private:
    std::array<std::int32_t, kMaxValues> values;
    void* owner;
    int ownerValue;
};

} // namespace vornix
