#pragma once

#include "CommandResult.h"
#include "StoreStatus.h"

#include <juce_core/juce_core.h>

#include <string>

namespace vornix {

/** Why a command on the preset library did nothing, or not all it should, as the toolbar
    tells the user what the store answered: a format whose %s is the name of what the
    command acted on. Null for ok, which needs no word. */
const char* storeStatusText (StoreStatus status) noexcept;

/** A box's text: format with the name for its %s. */
juce::String withName (const char* format, const std::string& name);

/** The commands that the user gives on the library, each told in a box of its own. */
enum class LibraryCommand
{
    save,
    newBank,
    newSubBank,
    newPreset,
    rename,
    deleteEntry,
    importBank,
    exportBank,
    exportSubBank,
    exportPreset
};

/** The title of the command's boxes: "Unable to save". */
const char* commandTitle (LibraryCommand command) noexcept;

/** What a box says: its title and its message. */
struct BoxWords
{
    juce::String title;
    juce::String message;
};

/**
    What the toolbar says, in one box titled for the command, of a command that did not do
    what it says (result), acting on the entry called name: a save or a rename names the
    preset or entry, a new sub-bank or preset the bank or sub-bank it goes into, a delete
    what it deletes, an export what it exports. Where a file or folder failed, the box names
    it and says why in the words of the system's refusals (storageRefusals: the disk
    read-only or full, a folder not allowed) with the system's own; an export that no bank
    file carries back names the bank, sub-bank or preset at fault and what a bank file
    carries; a bank file refused is told in the words the user has always read. Where
    something that is no entry stood in the way of a new folder (inTheWay), the box names it
    (result.standing) and says that it was left as it was. A folder that the command made
    and could not remove again (result.remaining) is named last.
    Empty for a result that succeeded.
*/
BoxWords commandFailureWords (LibraryCommand command, const CommandResult& result, const std::string& name);

} // namespace vornix
