#pragma once

#include "ChunkStream.h"

#include <array>
#include <string>

namespace vornix {

class PresetBankList;
class ProductPaths;

/**
    The store index "ambt.dat" in the data folder: every bank, sub-bank and preset name of
    the folder tree in one file of tagged records, so that a start-up reads one file instead
    of every name file. Records, in order:

        <file tag>  the 4 version bytes
        NBBK        the bank count           then for each bank:
        BANK        its name
        TYPE        "FACTORY" or "USER"
        NBSB        its sub-bank count       then for each sub-bank:
        SBNK        its name
        NBPR        its preset count         then for each preset:
        PRST        its name

    Counts are decimal with at least two digits ("03"), names have no terminator.

    The index mirrors the folders: it is written from a list just read from them. Reading
    trusts nothing: a record out of order, a count of 0 or less or past what the store can
    hold, a name no name file could give, a record cut short or bytes after the last record
    refuse the whole file, and the store is read from its folders instead.
*/
class StoreIndex
{
public:
    static constexpr int ok = 0;
    /** The file holds something else than a whole index. */
    static constexpr int corrupt = -5;

    explicit StoreIndex (const ProductPaths& paths);

    /** Builds banks (empty on entry) from the index file, without the "All" bank, and takes
        the file's version bytes. 0, the file layer's code when the file cannot be opened,
        or corrupt (the banks then hold whatever was read). */
    int read (PresetBankList& banks);
    /** Writes the index of banks, with the version bytes, in place of the file. 0, or the
        code of the failure, after which the old file is gone so that nobody trusts it. */
    int write (const PresetBankList& banks);
    /** Deletes the index file: 0, or the file layer's code. */
    int remove();

    using Version = std::array<char, 4>;
    const Version& getVersion() const noexcept { return version; }

private:
    int writeRecords (const PresetBankList& banks);
    int writeText (const char* tag, const std::string& text);
    int writeNumber (const char* tag, int number);
    /** Reads the next record, which must carry tag, and its payload as a name. */
    int readName (const char* tag, std::string& name);
    /** The same for a count, which must lie within 1..limit. */
    int readCount (const char* tag, int limit, int& count);

    const ProductPaths& paths;
    ChunkStream stream;
    Version version { '0', '0', '0', '0' };
};

} // namespace vornix
