#pragma once

namespace vornix {

class CCPFileIO;
class PresetBank;
class ProductPaths;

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
*/
namespace bankFile {

enum Kind
{
    wholeBank = 0,
    oneSubBank = 1,
    onePreset = 2
};

/** Statuses of read beyond the record stream's and the file layer's. */
enum Status
{
    /** The file is no bank file, or holds a text that the store cannot take. */
    corrupted = -1,
    /** A count that no bank file holds: no sub-banks, an empty sub-bank, more than the
        store holds, or a negative pair count. */
    badCount = -5
};

/** The longest bank, sub-bank and preset name a file may hold. */
constexpr int maxNameLength = 127;
/** The longest parameter word a file may hold. */
constexpr int maxWordLength = 255;

/**
    Writes bank folder save\P<bankFolder> of the store as a bank file into file, which is open
    for writing: the whole bank (wholeBank), its sub-bank subBank with every preset
    (oneSubBank), or that sub-bank with its preset preset alone (onePreset); any other kind
    writes nothing. Returns 0, the file layer's code of a name or parameter file that cannot
    be read, or the first failing write's code: a caller then discards the file.
*/
int exportToFile (CCPFileIO& file, const ProductPaths& paths, int kind, int bankFolder, int subBank, int preset);

/** Writes bank, made in memory, as a bank file into file (open for writing): 0, -1 for a
    sub-bank without a name, or the first failing write's code. */
int write (CCPFileIO& file, const ProductPaths& paths, const PresetBank& bank);

/**
    Reads a bank file from file (open for reading) into bank, which must be empty: its name,
    sub-banks, presets and their parameter pairs, in memory; nothing reaches the store.
    Returns 0; corrupted, with corruptedFile set, when the second record is no "BANK" record,
    a record is longer than the stream carries, or a name or word is not one word of the
    store of bounded length (the user is to be told); badCount; or the record stream's code
    when the file ends early. On any failure the bank holds nothing to use.
*/
int read (CCPFileIO& file, const ProductPaths& paths, PresetBank& bank, bool& corruptedFile);

} // namespace bankFile

} // namespace vornix
