#pragma once

#include "WriteFailureNotice.h"

#include <juce_core/juce_core.h>

#include <cerrno>

namespace vornix {

/**
    The plug-in's notice of its own files that could not be written (os::WriteFailureNotice):
    each failure is a line in JUCE's log naming the file and the system's reason, and the
    first of the process's session that no command of the user's tells
    (PresetManager::UserCommand) is told in the product's warning box (showWarningBox), on
    the plug-in's message thread, titled "Cannot save: " and the reason, naming the folder.
    Made on first use and kept for the process. Any thread but the audio thread, which
    writes no file.
*/
os::WriteFailureNotice& getWriteFailureNotice();

/** getWriteFailureNotice().report for a file: what says what failed ("Cannot save
    preferences file"), error why (an errno value). */
void reportWriteFailure (const juce::String& what, const juce::File& file, int error);

/**
    The system's refusals to store anything, by their errno values, in the words that the
    user reads: the one table that says which failures of a write are the disk's (a
    read-only or full disk, a folder the user may not write, a disk that fails), rather than
    ones that the store's state explains (a name that is gone, a folder that is not empty),
    and how each is told.
*/
struct StorageRefusal
{
    int errors[3];
    const char* words;
};

inline constexpr StorageRefusal storageRefusals[] = {
    { { EROFS }, "The disk is read-only" },
    { { ENOSPC, EDQUOT, EFBIG }, "The disk is full" },
    { { EACCES, EPERM }, "You are not allowed to write there" },
    { { EIO }, "The disk failed to write" },
};

/** The words of the refusal that error is (storageRefusals), or null for an error that is
    none. */
const char* refusalWords (int error) noexcept;

/** True for an error by which the system refuses to store anything (storageRefusals). */
inline bool refusesStorage (int error) noexcept
{
    return refusalWords (error) != nullptr;
}

} // namespace vornix
