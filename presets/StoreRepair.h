#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vornix {

class CCPFileIO;
class ProductPaths;

/**
    Puts the store's folder tree (StoreFolders.h) back into the shape the store reads:
    every level numbered from 0 without gaps, every entry with its name file, nothing else
    in the tree. The product's only running copy runs it at start-up.

    It keeps what holds a user's sounds: a preset's parameter file and its "Patch..." files
    are never deleted or emptied, a missing name file is written with a default name, and
    folders that a renumbering cut short left aside or at a bare number are taken back in
    as entries, in the order the level had before that renumbering or after it
    (renumberFolders). Its own renumbering keeps a level's order after each rename, so
    that, stopped anywhere, the next start finishes it in that order. A folder that it
    cannot place (an odd name, or inside a preset folder) but that holds a parameter file
    somewhere in it is moved, whole, into the data folder's recovery folder
    (recoveryFolderName). Anything else that no entry owns goes, the leftovers of
    interrupted operations among it (folders put aside to be deleted, banks staged by an
    import, temporary files).

    Only plain folders and regular files are part of the tree: a link, FIFO, device or
    socket in it is left where it is and never followed (the file layer does not list it).

    A step that fails (a delete, rename or write) leaves that entry as it was; the repair
    goes on with the next one. A level's renumbering stops at its first rename that fails,
    as a later one could pass that folder, and leaves the rest to the next start.
*/
class StoreRepair
{
public:
    explicit StoreRepair (const ProductPaths& paths);
    ~StoreRepair();

    StoreRepair (const StoreRepair&) = delete;
    StoreRepair& operator= (const StoreRepair&) = delete;

    /** The whole tree: the store root, created when missing, and every bank folder in it.
        An empty root gets one default bank holding one default sub-bank and preset. */
    void scanUserFolder();
    /** Bank folder save\P<bank> and every sub-bank folder in it. */
    void checkBankFolder (int bank);
    /** Sub-bank folder subBank of bank and every preset folder in it. */
    void checkSubBankFolder (int bank, int subBank);
    /** One preset folder: its name file and parameter file, nothing else but "Patch..." files. */
    void checkPresetFolder (int bank, int subBank, int preset);

    /** How many deletions, renames and writes the repair has made: 0 for a tree that
        needed none. */
    int getChangeCount() const noexcept { return changes; }

private:
    using Names = std::vector<std::string>;

    /** The folder's files (or sub-folders), sorted; nothing when it cannot be listed (a
        folder that a failed rename left elsewhere). */
    std::optional<Names> listNames (const juce::String& folder, bool folders);
    /** Deletes the folder's files that keep refuses; returns the names of those left. */
    std::optional<Names> keepFiles (const juce::String& folder, bool (*keep) (const std::string&));
    /** Writes the entry's name file with its default name when it is missing. */
    void writeMissingNameFile (const juce::String& folder, const Names& files, const char* nameFile, const char* defaultName);

    /** A sub-folder of a numbered level, by where it stands in the level. */
    struct NumberedFolder;
    using NumberedFolders = std::vector<NumberedFolder>;

    /** Makes the folder's sub-folders <letter>0 .. <letter>(n - 1), keeping their order,
        deleting those that are no entry, and creating <letter>0 when none is left.
        Returns n. */
    int repairNumberedFolders (const juce::String& folder, char letter);
    /** Sorts the level's entries as they read; when it holds folders put aside beside bare
        numbers, renames each aside to its bare number first. False when one of those
        renames failed. */
    bool finishSecondPass (const juce::String& folder, NumberedFolders& entries);
    /** Puts each folder that an older repair moved to a bare number at or above the count
        of entries into its place, and the entries into that order. False when one of
        those renames failed. */
    bool placeCountedNumbers (const juce::String& folder, char letter, NumberedFolders& entries);
    /** Renames the sorted entries to <letter>0 .. <letter>(n - 1). */
    void renumber (const juce::String& folder, char letter, const NumberedFolders& entries);
    /** Renames folder\from to folder\to when nothing stands there. */
    bool rename (const juce::String& folder, const std::string& from, const juce::String& to);
    /** Takes the sub-folder name of folder out of the tree: into the recovery folder when it
        holds a parameter file, else deleted. */
    void clearAway (const juce::String& folder, const std::string& name);
    /** True when a file named like a parameter file lies in the folder or below it. */
    bool holdsParameterFile (const juce::String& folder);
    /** Moves the sub-folder name of folder into the recovery folder, under a name that tells
        where it stood; it stays where it is when that fails. */
    void recover (const juce::String& folder, const std::string& name);
    void count (int status) noexcept;

    const ProductPaths& paths;
    std::unique_ptr<CCPFileIO> io;
    int changes = 0;
};

} // namespace vornix
