#pragma once

#include "PresetSubBank.h"
#include "StoreStatus.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vornix {

class CCPFileIO;
class ChunkStream;
class ProductPaths;

namespace bankFile {
struct Uncarried;
}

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
    /** Creates folder B<subBank> in the bank folder with its name file holding name, whole or
        not at all (makeEntryFolder). */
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

    //==============================================================================
    // Bank files (BankFile.h)

    /**
        Writes bank folder save\P<bankFolder> of the store as a bank file into file, which is
        open for writing: the whole bank (bankFile::wholeBank), its sub-bank subBank with
        every preset (oneSubBank), or that sub-bank with its preset preset alone (onePreset);
        any other kind writes nothing. The presets are read from their folders and written one
        at a time, so the file may be as large as the bank. This bank takes the bank's name.
        Returns 0; bankFile::notCarried, before anything is written, for a bank without
        sub-banks or a sub-bank without presets, and for a preset whose parameter file is
        larger than the store reads or whose pairs no parameter file holds, once it is
        reached, with what it met and its name in uncarried when given; the file layer's
        code of a name or parameter file that cannot be read; or ChunkStream::writeFailed
        when a write failed. A caller then discards the file.
    */
    int exportToFile (CCPFileIO& file, int kind, int bankFolder, int subBank, int preset, bankFile::Uncarried* uncarried = nullptr);

    /** Writes this bank as a bank file into file (open for writing): 0, -1 for a sub-bank
        without a name, or ChunkStream::writeFailed when a write failed. */
    int writeBankFile (CCPFileIO& file) const;

    /** What an import does with each preset of a bank file once it is read whole, with its
        pairs (sub-bank subBank, of that name; the preset's position preset in it): true to
        read on, false to stop. */
    using PresetSink = std::function<bool (int subBank, const std::string& subBankName, int preset, const Preset& read)>;

    /**
        Reads a bank file from file (open for reading) into this bank, which must be empty:
        its name and the names of its sub-banks and presets. Each preset, once read whole, is
        handed to sink with its pairs, which this bank then lets go: whatever the file's size,
        one preset's pairs are in memory. Returns 0; bankFile::corrupted, with corruptedFile
        set, when the second record is no "BANK" record, a record is longer than the stream
        carries, a name or word is not one word of the store of bounded length, or a preset's
        pairs exceed bankFile::maxParameterText; bankFile::badCount; the record stream's code
        when the file ends early; or bankFile::stopped when sink stopped it. On any failure
        the bank holds nothing to use.
    */
    int readBankFile (CCPFileIO& file, bool& corruptedFile, const PresetSink& sink);

private:
    /** A preset's name and its parameter file's pairs, from its folder: 0, the file layer's
        code, or bankFile::notCarried for a parameter file larger than the store reads or
        pairs that no parameter file holds. */
    int loadPresetFromFolders (CCPFileIO& io, const juce::String& bankPath, int subBank, int preset, Preset& into) const;

    /** The records of writeBankFile, each stopping at the first failing write. */
    int writeSubBankRecords (ChunkStream& stream, int subBank) const;

    /** The records of readBankFile: count sub-banks, the presets of a sub-bank, the pairs of
        a preset. */
    int readSubBankRecords (ChunkStream& stream, int count, bool& corruptedFile, const PresetSink& sink);
    int readPresetRecords (ChunkStream& stream, PresetSubBank& subBank, int count, bool& corruptedFile, const PresetSink& sink) const;
    int readParameterRecords (ChunkStream& stream, Preset& preset, int count, bool& corruptedFile) const;

    const ProductPaths& paths;
    std::vector<std::unique_ptr<PresetSubBank>> subBanks;
    int index = -1;
    bool userBank = true;
    std::string name = "Bank?";
};

/**
    A bank folder that an import puts together beside the store's banks (save\P<n>.import,
    n the number that the store's lists give the next bank), a preset at a time as a bank
    file is read, and moves into place as save\P<n> whole once the bank is named: an import
    leaves nothing of itself in the store until it is whole, and never writes into, replaces
    or removes what stands at save\P<n>. Whatever was not moved into place goes with the
    object. Made and used while the store is held (PresetManager::StoreCommand), once its
    lists are known to hold the bank folders as they stand (PresetManager::confirmFolders).
*/
class StagedBankFolder
{
public:
    /** Stages the bank that goes into folder number bankFolder (the store's bank count). */
    StagedBankFolder (const ProductPaths& paths, int bankFolder);
    ~StagedBankFolder();

    StagedBankFolder (const StagedBankFolder&) = delete;
    StagedBankFolder& operator= (const StagedBankFolder&) = delete;

    /** Writes the preset's folder I<preset> (its name file, and its pairs as its parameter
        file, one "name value" line each) into the folder B<subBank>, which the sub-bank's
        first preset makes with its name file. True, or false once a write failed or the
        store had no room for another bank (getStatus): a PresetBank::PresetSink. */
    bool addPreset (int subBank, const std::string& subBankName, int preset, const Preset& read);

    /** Writes the bank's name file and moves the folder into place, onto nothing: ok; full
        when the store has no room for another bank; inTheWay, with the staged folder taken
        away again, when anything stands at save\P<n> (getBankFolder), which is left as it
        is; or filesFailed. */
    StoreStatus store (const std::string& bankName);

    /** ok while every write succeeded; else full, inTheWay or filesFailed. */
    StoreStatus getStatus() const noexcept { return status; }

    /** The store path of the bank folder that the bank goes into: save\P<n>. */
    juce::String getBankFolder() const;

private:
    void check (int fileStatus) noexcept;

    const ProductPaths& paths;
    const std::unique_ptr<CCPFileIO> io;
    const int bankFolder;
    const juce::String path;
    StoreStatus status = StoreStatus::ok;
    /** True once the staging folder is the object's own: made by it. */
    bool made = false;
    bool stored = false;
};

} // namespace vornix
