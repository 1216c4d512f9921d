#pragma once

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
    The answer of a bank-file command of the user's (an import or an export), from the file
    layer up to the toolbar that tells it: what the store answered and what became of the
    bank file, beside each other, with the system's reason and the file or folder concerned.
    A command that failed changed nothing: no bank was added to the store, and no file was
    written or replaced.
*/
struct BankFileResult
{
    /** What the store answered: ok; busy when another program held it for the whole wait;
        gone when what was to be exported is no longer stored; full when it holds as many
        banks as it can; filesFailed when its files could not be read (an export) or
        written (an import: error says why, when the system said). */
    StoreStatus store = StoreStatus::ok;
    BankFileStatus file = BankFileStatus::ok;
    /** The system's reason (an errno value) for a file that could not be read or written;
        0 when none was given. */
    int error = 0;
    /** The file or folder that the failure concerns, as the user knows it: the file chosen
        (to export to, or an import's file that failed), or the store's folder. */
    juce::File concerned;

    bool succeeded() const noexcept { return store == StoreStatus::ok && file == BankFileStatus::ok; }
};

} // namespace vornix
