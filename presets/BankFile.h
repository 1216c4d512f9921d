#pragma once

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

    PresetBank reads and writes them (readBankFile, writeBankFile, exportToFile).
*/
namespace bankFile {

enum Kind
{
    wholeBank = 0,
    oneSubBank = 1,
    onePreset = 2
};

/** Statuses of PresetBank::readBankFile beyond the record stream's and the file layer's. */
enum Status
{
    /** The file is no bank file, or holds a text that the store cannot take. */
    corrupted = -1,
    /** A count that no bank file holds: no sub-banks, an empty sub-bank, more than the
        store holds, or a negative pair count. */
    badCount = -5
};

/** The words of the warning that a bank file was refused, as the user has always read
    them. */
constexpr const char* refusedTitle = "Import failed";
constexpr const char* refusedMessage = "Your file seems to be corrupted !";

/** The longest bank, sub-bank and preset name a file may hold. */
constexpr int maxNameLength = 127;
/** The longest parameter word a file may hold. */
constexpr int maxWordLength = 255;

} // namespace bankFile

} // namespace vornix
