#pragma once

#include <iterator>

namespace vornix {

/**
    What a command on the preset store answered: an edit of PresetManager, or a save, save
    as new or delete of the instrument. Each failure says why the command did nothing, or
    not all it should; the editor tells the user by it.

    The values are the integer codes of the product's convention (0 for success, a negative
    code for each failure), which statusCode gives where an interface answers an int. They
    are not the file layer's codes (CCPFileIO::Status): a file or folder that failed is
    filesFailed, whichever step it was.
*/
enum class StoreStatus
{
    ok = 0,
    /** An index given names no entry, or the "All" bank: nothing was done. */
    missing = -1,
    /** A file or folder of the store could not be written, renamed or deleted: the edit
        stopped there, and the lists show what the folders hold. */
    filesFailed = -2,
    /** The entry the command names is no longer in the store (another process deleted or
        renamed it): nothing was done. */
    gone = -3,
    /** A rename's new name is another entry's on its level, also one that the caller's
        lists did not show yet (put in by hand, or another program's): nothing was renamed
        or written. */
    nameTaken = -4,
    /** A level would hold more than preset ids can number (maxBanks, maxEntries): nothing
        was added. */
    full = -5,
    /** Another process kept the store locked for the whole wait: nothing was done. */
    busy = -6,
    /** Another process changed the store since the caller last looked at it, so the indexes
        given may name other entries now: nothing was done. */
    changed = -7,
    /** A guarded delete found the entry the last of its kind (the last user bank, the last
        sub-bank of its bank, the last preset of its sub-bank) or in a factory bank: nothing
        was deleted. */
    entryKept = -8,
    /** Something that is no entry of the library (a folder without its name file, a file)
        stands where a new entry's folder was to be made or an imported bank's folder to go:
        nothing was made, and nothing in it was written, renamed or removed. The lists were
        read again from the folders and show what they hold. */
    inTheWay = -9,
    /** A command of several steps (a rename and its sort, a save that renames) failed at a
        later step, and what an earlier one changed on disk could not be undone: the entry
        holds part of the change (a new name at its old place, say). The lists were read
        again from the folders and show what they hold. */
    partlyDone = -10
};

/** Every status, for the tables that give each its own meaning; in step with the enum. */
constexpr StoreStatus allStoreStatuses[] = { StoreStatus::ok,       StoreStatus::missing,   StoreStatus::filesFailed,
                                             StoreStatus::gone,     StoreStatus::nameTaken, StoreStatus::full,
                                             StoreStatus::busy,     StoreStatus::changed,   StoreStatus::entryKept,
                                             StoreStatus::inTheWay, StoreStatus::partlyDone };

/** The status as an int, for the interfaces that answer one. */
constexpr int statusCode (StoreStatus status) noexcept
{
    return static_cast<int> (status);
}

static_assert (std::size (allStoreStatuses) == 1 - statusCode (StoreStatus::partlyDone),
               "a status added to the enum goes into allStoreStatuses too");

} // namespace vornix
