#pragma once

#include "BankFile.h"
#include "StoreStatus.h"

#include <juce_core/juce_core.h>

namespace vornix {

/** What became of the bank file of an import or an export. */
enum class BankFileStatus
{
    ok,
    /** The file chosen to import could not be opened (error says why). */
    notRead,
    /** The file read is no bank file that the store can take: damaged, cut short, or
        counting what no bank holds. */
    refused,
    /** The file chosen to export to could not be written, from its open to its close (error
        says why): whatever stood there stays as it was. */
    notWritten,
    /** What was to be exported holds what no bank file carries back into a store (a bank
        without sub-banks, a sub-bank without presets, a preset larger than a parameter file
        of the store): nothing was written. */
    notCarried
};

/**
    The answer of a command that the user gives on the library (a save, a save as, a new
    bank, sub-bank or preset, a rename, a delete, an import, an export), from the store up to
    the toolbar that tells it: what the store answered and, for an import or an export, what
    became of the bank file, beside each other, with the system's reason and the file or
    folder concerned. A command that failed says why; an import or an export that failed
    changed nothing: no bank was added to the store, and no file was written or replaced.
*/
struct CommandResult
{
    /** What the store answered: ok; busy when another program held it for the whole wait;
        gone when what the command acts on is no longer stored; full when a level holds as
        many entries as it can; filesFailed when its files could not be written (or, for an
        export, read); inTheWay when something that is no entry stood where its new folder
        was to be (standing); or another StoreStatus. */
    StoreStatus store = StoreStatus::ok;
    BankFileStatus file = BankFileStatus::ok;
    /** For an export that no bank file carries back (notCarried): the bank, sub-bank or
        preset at fault, by its name, for the user to find it. */
    bankFile::Uncarried uncarried;
    /** The system's reason (an errno value) for a file that could not be read or written;
        0 when none was given. */
    int error = 0;
    /** The file or folder that the failure concerns, as the user knows it: the file chosen
        (to export to, or an import's file that failed), the store's folder for an import,
        or the folder of the library whose file the system refused to write. */
    juce::File concerned;
    /** The folder of a new entry that a command which failed made and could not take away
        again: it stays, and the library holds it from its next start. */
    juce::File remaining;
    /** For StoreStatus::inTheWay: what stood where the new entry's folder was to be made (or
        the imported bank's folder to go), which the command left as it was. */
    juce::File standing;

    bool succeeded() const noexcept { return store == StoreStatus::ok && file == BankFileStatus::ok; }
    /** True when a file or folder could not be written (or an export's store files read),
        whether or not what was done before could be undone. */
    bool filesFailed() const noexcept
    {
        return store == StoreStatus::filesFailed || store == StoreStatus::partlyDone || file == BankFileStatus::notWritten;
    }
};

} // namespace vornix
