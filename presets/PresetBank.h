#pragma once

#include "PresetSubBank.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

namespace vornix {

class CCPFileIO;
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
        place whole, so a failure leaves nothing of it in the store. Returns 0, the file
        layer's code of the failure, or -5 when the store has no room for another bank.
    */
    int storeInUserFolders() const;

private:
    int storeSubBankFolder (CCPFileIO& io, const juce::String& bankPath, int subBank) const;
    int storePresetFolder (CCPFileIO& io, const juce::String& bankPath, int subBank, int preset) const;

    const ProductPaths& paths;
    std::vector<std::unique_ptr<PresetSubBank>> subBanks;
    int index = -1;
    bool userBank = true;
    std::string name = "Bank?";
};

} // namespace vornix
