#pragma once

#include "CCPFileIO.h"
#include "StoreFolders.h"

#include <string>

namespace vornix {

/**
    Bank files (".vykbank2"): a bank, one of its sub-banks, or one preset, carried from one
    store to another as records of the record stream, in this order:

        VYK2  the file tag, with four version bytes "0000"
        BANK  the bank's name
        NBSB  the number of sub-banks (a count, "%.2d")
        then for each sub-bank:
            SBNK  its name,   NBPR  the number of its presets
            then for each preset:
                PRST  its name,   NBPA  the number of its parameter pairs
                then for each pair:   PARA  a word of its parameter file,   PARV  the next word

    A pair is two words of the preset's parameter file (its header and comment lines left
    out), so an "@ATTR" line travels as the pair "@ATTR" and "key=value". Nothing follows the
    last pair. Every name and every word is one word of the store (the bytes '!' to 'z'):
    that is all a file may hold.

    A file carries what the store can hold and nothing more: at most maxEntries sub-banks
    of at most maxEntries presets, none empty, each preset's pairs making a parameter file
    the store reads (maxParameterText). So no bank file that the store gives is larger
    than maxFileSize, and the import reads any file up to that size a record at a time,
    holding one preset's pairs in memory, whatever the file's size.

    PresetBank reads and writes them (readBankFile, writeBankFile, exportToFile).
*/
namespace bankFile {

enum Kind
{
    wholeBank = 0,
    oneSubBank = 1,
    onePreset = 2
};

/** Statuses of PresetBank's bank-file operations beyond the record stream's and the file
    layer's. */
enum Status
{
    /** The file is no bank file, or holds a text that the store cannot take. */
    corrupted = -1,
    /** A count that no bank file holds: no sub-banks, an empty sub-bank, more than the
        store holds, or more pairs than a parameter file holds. */
    badCount = -5,
    /** The import stopped the reading: the store took no more (see PresetBank::PresetSink). */
    stopped = -10,
    /** What an export was to carry no bank file carries back (a bank without sub-banks, a
        sub-bank without presets, a preset whose pairs no parameter file of the store holds):
        nothing was written. */
    notCarried = -11
};

/** What an export found that no bank file carries back (notCarried): the first level at
    fault, and its name as the store holds it. */
struct Uncarried
{
    enum Level
    {
        none,
        /** The bank holds no sub-banks. */
        bankWithoutSubBanks,
        /** A sub-bank holds no presets. */
        subBankWithoutPresets,
        /** A preset's parameters are more than a parameter file of the store holds
            (maxParameterText). */
        presetTooLarge
    };

    Level level = none;
    std::string name;
};

/** The words of the warning that a bank file was refused, as the user has always read
    them. */
constexpr const char* refusedTitle = "Import failed";
constexpr const char* refusedMessage = "Your file seems to be corrupted !";

/** The longest bank, sub-bank and preset name a file may hold. */
constexpr int maxNameLength = 127;
/** The longest parameter word a file may hold. */
constexpr int maxWordLength = 255;

/** The bytes that a pair takes in the parameter file that an import writes: the name, a
    space, the value and a line end, which a text file writes as CR LF. */
constexpr juce::int64 pairLineSize (juce::int64 nameLength, juce::int64 valueLength)
{
    return nameLength + 1 + valueLength + 2;
}

/** The most bytes of one preset's pairs, in lines of pairLineSize: what the store reads of a
    parameter file. */
constexpr juce::int64 maxParameterText = CCPFileIO::maxParameterFileSize;
/** The most pairs of one preset: each line takes at least pairLineSize (1, 1). */
constexpr int maxPairs = (int) (maxParameterText / pairLineSize (1, 1));

/** The size of a record with a payload of that many bytes. */
constexpr juce::int64 recordSize (juce::int64 payload)
{
    return 6 + payload;
}

/** The most bytes of one preset's records: its name, its pair count and its pairs, each pair
    two records whose payloads are its line but for the space and line end. */
constexpr juce::int64 maxPresetSize = recordSize (maxNameLength) + recordSize (5) + maxParameterText
                                      + (2 * recordSize (0) - pairLineSize (0, 0)) * (juce::int64) maxPairs;

/** The largest bank file of a bank that the store can hold: the file tag, the bank's name and
    count, then maxEntries sub-banks of maxEntries of the largest presets. */
constexpr juce::int64 maxFileSize = recordSize (4) + recordSize (maxNameLength) + recordSize (3)
                                    + maxEntries * (recordSize (maxNameLength) + recordSize (3) + maxEntries * maxPresetSize);

} // namespace bankFile

} // namespace vornix
