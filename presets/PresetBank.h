#pragma once

#include "PresetSubBank.h"
#include "StoreStatus.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

namespace vornix {

class CCPFileIO;
class ChunkStream;
class ProductPaths;

/**
    A bank: a named, ordered list of sub-banks whose positions are the numbers of their
    folders, a factory or a user bank. It owns its sub-banks.

    The operations that take a bank path keep the list and the sub-bank folders of that
    bank folder together; each answers 0 or the file layer's code of the first step that
    failed.
*/
class PresetBank
{
public:
    explicit PresetBank (const ProductPaths& paths);
    /** The same name, index and kind, and a copy of each sub-bank. */
    PresetBank (const PresetBank& other);
    PresetBank& operator= (const PresetBank&) = delete;

    const std::string& getName() const noexcept { return name; }
    void setName (std::string newName)          { name = std::move (newName); }

    /** The position in the store, which is the number of the bank's folder; -1 until the
        bank is placed. */
    int getIndex() const noexcept  { return index; }
    void setIndex (int newIndex)   { index = newIndex; }

    /** A user bank (the default) or a factory bank, which sorts first. */
    bool isUserBank() const noexcept   { return userBank; }
    void setUserBank (bool isUser)     { userBank = isUser; }

    int getSubBankCount() const noexcept { return (int) subBanks.size(); }
    /** The sub-bank at that position; null outside the list. */
    PresetSubBank* getSubBank (int position) const;
    /** The position of the first sub-bank with exactly this name, or -1. */
    int findSubBank (const std::string& subBankName) const;

    /** Appends the sub-bank with the count as its index; with writeFolders, creates its
        folder in the bank folder (createSubBankFolder). */
    int addSubBank (std::unique_ptr<PresetSubBank> subBank, const juce::String& bankPath, bool writeFolders);
    /** Creates folder B<subBank> in the bank folder with its name file holding name. */
    int createSubBankFolder (const std::string& subBankName, const juce::String& bankPath, int subBank) const;
    /** Takes the folder of the sub-bank at that position, with its presets, out of the
        bank folder; -1 outside the list. */
    int deleteSubBankFolder (const juce::String& bankPath, int position) const;
    /** deleteSubBankFolder, then, when it succeeded, takes the sub-bank out of the list.
        The others keep their folder numbers until the bank is sorted again. */
    int deleteSubBank (const juce::String& bankPath, int position);
    /** Destroys every sub-bank and empties the list. */
    void clearSubBanks();

    /** Sorts the sub-banks by name (byte by byte, stable) and renumbers their folders. */
    int sortSubBanks (const juce::String& bankPath);
    /** Renames the sub-bank folders so that each sub-bank's folder number is its position,
        and sets the indexes to match; after a failure the folders and indexes stay as they
        were (renumberFolders). */
    int renumberSubBankFolders (const juce::String& bankPath);

    /**
        Writes this bank, made in memory (a bank file's), into the store as a new user bank
        folder save\P<n>, n being the first free bank folder number: its name file, and for
        every sub-bank and preset their folders, name files and parameter files (one
        "name value" line per parameter). The folder is put together aside and moved into
        place whole, so a failure leaves nothing of it in the store. Answers ok, full when
        the store has no room for another bank, or filesFailed.
    */
    StoreStatus storeInUserFolders() const;

    //==============================================================================
    // Bank files (BankFile.h)

    /**
        Writes bank folder save\P<bankFolder> of the store as a bank file into file, which is
        open for writing: the whole bank (bankFile::wholeBank), its sub-bank subBank with
        every preset (oneSubBank), or that sub-bank with its preset preset alone (onePreset);
        any other kind writes nothing. This bank, which must be empty, is filled from the
        folders on the way. Returns 0, the file layer's code of a name or parameter file that
        cannot be read, or the first failing write's code: a caller then discards the file.
    */
    int exportToFile (CCPFileIO& file, int kind, int bankFolder, int subBank, int preset);

    /** Writes this bank as a bank file into file (open for writing): 0, -1 for a sub-bank
        without a name, or the first failing write's code. */
    int writeBankFile (CCPFileIO& file) const;

    /**
        Reads a bank file from file (open for reading) into this bank, which must be empty:
        its name, sub-banks, presets and their parameter pairs, in memory; nothing reaches
        the store (storeInUserFolders does that, once the bank has the name it is to take).
        Returns 0; bankFile::corrupted, with corruptedFile set, when the second record is no
        "BANK" record, a record is longer than the stream carries, or a name or word is not
        one word of the store of bounded length; bankFile::badCount; or the record stream's
        code when the file ends early. On any failure the bank holds nothing to use.
    */
    int readBankFile (CCPFileIO& file, bool& corruptedFile);

private:
    /** The steps of exportToFile: the bank's name and its sub-banks (all of them when
        onlySubBank is -1) from the folder; a sub-bank with every preset, or with onlyPreset
        alone; a preset's name and its parameter file's pairs. */
    int loadBankFromFolders (CCPFileIO& io, const juce::String& bankPath, int onlySubBank, int onlyPreset);
    int loadSubBankFromFolders (CCPFileIO& io, const juce::String& bankPath, int subBank, int onlyPreset);
    int loadPresetFromFolders (CCPFileIO& io, const juce::String& bankPath, int subBank, int preset, PresetSubBank& into) const;

    /** The records of writeBankFile, each stopping at the first failing write. */
    int writeSubBankRecords (ChunkStream& stream, int subBank) const;
    int writePresetRecords (ChunkStream& stream, int subBank, int preset) const;
    int writeParameterRecord (ChunkStream& stream, int subBank, int preset, int pair) const;

    /** The records of readBankFile: count sub-banks, the presets of a sub-bank, the pairs of
        a preset. */
    int readSubBankRecords (ChunkStream& stream, int count, bool& corruptedFile);
    int readPresetRecords (ChunkStream& stream, PresetSubBank& subBank, int count, bool& corruptedFile) const;
    int readParameterRecords (ChunkStream& stream, Preset& preset, int count, bool& corruptedFile) const;

    int storeSubBankFolder (CCPFileIO& io, const juce::String& bankPath, int subBank) const;
    int storePresetFolder (CCPFileIO& io, const juce::String& bankPath, int subBank, int preset) const;

    const ProductPaths& paths;
    std::vector<std::unique_ptr<PresetSubBank>> subBanks;
    int index = -1;
    bool userBank = true;
    std::string name = "Bank?";
};

} // namespace vornix
