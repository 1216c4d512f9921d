#pragma once

#include "PresetId.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

namespace vornix {

class CCPFileIO;
class ProductPaths;

/*
    The preset store's folder tree under the data root:

        save\P<b>                         bank b, named by NomPreset
        save\P<b>\B<s>                    its sub-bank s, named by NomBanque
        save\P<b>\B<s>\I<p>               preset p, named by NomInstrument
        save\P<b>\B<s>\I<p>\Parametres    the preset's parameter file

    Folder numbers are positions in the store's lists, counted from 0; an entry exists while
    its folder holds its name file. Names never become path parts.
*/

inline constexpr const char* bankNameFile = "NomPreset";
inline constexpr const char* subBankNameFile = "NomBanque";
inline constexpr const char* presetNameFile = "NomInstrument";
inline constexpr const char* parameterFileName = "Parametres";
/** What the folder repair writes into a name file that is missing. */
inline constexpr const char* defaultBankName = "Default_Bank";
inline constexpr const char* defaultSubBankName = "Default_SubBank";
inline constexpr const char* defaultPresetName = "Default_Preset";

/** The files that the store root holds beside its bank folders: the old MIDI template and
    the preset map's cache and background image. */
inline constexpr const char* storeRootFiles[] = { "controlMidi", "presetCache.dat", "mapBackground.png" };

/** The data folder's folder where the start-up repair puts the folders it cannot place in
    the store but that hold a preset's parameter file, so that no preset is lost to it. */
inline constexpr const char* recoveryFolderName = "recovered";

/** What an interrupted removal (removeFolder) or bank import leaves: folders by these
    endings are the store's own, and the repair deletes them. */
inline constexpr const char* removedFolderEnding = ".deleted";
inline constexpr const char* stagedFolderEnding = ".import";

/** The second word of a factory bank's name file. */
inline constexpr const char* factoryWord = "FACTORY";

inline constexpr char bankLetter = 'P';
inline constexpr char subBankLetter = 'B';
inline constexpr char presetLetter = 'I';

/** The most banks, and the most sub-banks of a bank or presets of a sub-bank, whose preset
    ids stay unique. */
inline constexpr int maxBanks = maxPresetIdBank + 1;
inline constexpr int maxEntries = maxPresetIdIndex + 1;

/** The store's word buffer: a name read from a name file is at most nameBufferSize - 1
    bytes long. */
inline constexpr int nameBufferSize = 512;

/** parent, the separator and child. */
juce::String joinStorePath (const ProductPaths& paths, const juce::String& parent, const juce::String& child);
/** The letter and the number in decimal: "P3". */
juce::String numberedFolderName (char letter, int number);
/** save\P<bank>. */
juce::String bankFolderPath (const ProductPaths& paths, int bank);
/** bankPath\B<subBank>. */
juce::String subBankFolderPath (const ProductPaths& paths, const juce::String& bankPath, int subBank);
/** bankPath\B<subBank>\I<preset>. */
juce::String presetFolderPath (const ProductPaths& paths, const juce::String& bankPath, int subBank, int preset);

/** The name a folder takes aside while the renumbering moves it from oldNumber to
    newNumber: both numbers in decimal with "to" between them ("7to3"), which reads as
    neither a lettered folder nor a bare number, so that the folder repair can tell which
    pass a renumbering stopped in (StoreRepair). */
juce::String asideFolderName (int oldNumber, int newNumber);

/** The renames of the second and third passes of one level's renumbering: the folder put
    aside for oldNumber and newNumber to the bare number newNumber, and a bare number to
    <letter><number>. Each answers 0 or the file layer's code. */
struct FolderRenames
{
    std::function<int (int oldNumber, int newNumber)> toNumber;
    std::function<int (int number)> toFolder;
};

/** Renames parent\<letter><oldNumber> to parent\<oldNumber>to<newNumber> (asideFolderName). */
int renameFolderAside (const ProductPaths& paths, const juce::String& parent, char letter, int oldNumber, int newNumber);
/** Renames parent\<oldNumber>to<newNumber>, where renameFolderAside put a folder, to the bare
    number parent\<newNumber>. */
int renameFolderToNumber (const ProductPaths& paths, const juce::String& parent, int oldNumber, int newNumber);
/** Renames parent\<number> to parent\<letter><folderNumber>. */
int renameNumberToFolder (const ProductPaths& paths, const juce::String& parent, char letter, int number, int folderNumber);
/** The renames of renumberFolders for the level parent, lettered letter. */
FolderRenames numberedFolderRenames (const ProductPaths& paths, const juce::String& parent, char letter);

/**
    Renames the numbered folders <letter><n> in parent so that the entry at position i, whose
    folder is now numbered oldNumbers[i], ends up in folder i. Three passes, each over the
    entries out of place in position order: each folder aside (renameFolderAside), each aside
    to its bare new number (renames.toNumber), each bare number to its lettered name
    (renames.toFolder). No rename replaces anything, and the names of each pass are of their
    own, so no rename meets a folder still in use. Entries already in place are not touched.

    Stopped after any rename (a crash, the power lost), the level holds what the folder
    repair reads in the order before (lettered folders and asides, no bare number) or after
    it (bare numbers beside asides or lettered folders), which it then finishes.

    When a rename fails, those done are undone, last first, so the folders stay as they were;
    an undo that fails ends the undoing there, which leaves a state of the way forward.
    Returns 0 or the first failing code.
*/
int renumberFolders (const ProductPaths& paths, const juce::String& parent, char letter, const std::vector<int>& oldNumbers,
                     const FolderRenames& renames);

/** Writes a new file holding text (a new entry's name file: the name, nothing after it). */
int createTextFile (CCPFileIO& io, const juce::String& path, const std::string& text);
/** Writes a new file holding bytes as they are given (a new preset's parameter file, whose
    lines end as its text ends them). */
int createByteFile (CCPFileIO& io, const juce::String& path, const std::string& bytes);
/** Rewrites a renamed entry's name file: the name, for a factory bank a space and
    factoryWord, then one zero byte. */
int rewriteNameFile (CCPFileIO& io, const juce::String& path, const std::string& name, bool factory);
/** The largest file that readSmallFile reads. */
inline constexpr std::size_t maxSmallFileSize = 64 * 1024;
/** Reads the whole file at path, of at most maxSmallFileSize bytes, into bytes: 0, or the
    open's failing code (a larger file is refused unread). */
int readSmallFile (CCPFileIO& io, const juce::String& path, std::string& bytes);
/** Reads a name file's first word into name and, when second is given, its second word.
    Returns the open's status. */
int readNameFile (CCPFileIO& io, const juce::String& path, std::string& name, std::string* second = nullptr);

/** How many sub-bank folders from B0 on hold their name file, up to the first that does not
    (at most maxEntries). */
int countSubBankFolders (const ProductPaths& paths, const juce::String& bankPath);
/** The same for the preset folders of sub-bank subBank. */
int countPresetFolders (const ProductPaths& paths, const juce::String& bankPath, int subBank);

/** True when the name file at path reads back as name: its first word (readNameFile) is
    the first word of name, as a name file holding name is read back. */
bool nameFileReadsAs (CCPFileIO& io, const juce::String& path, const std::string& name);

/**
    True when the level of entries in parent, lettered letter and named by nameFile, holds
    what a list of count entries names there: folder <letter><i> holds the name nameOf (i)
    for each i below count (nameFileReadsAs), and folder <letter><count> holds no name file,
    so no entry stands after them. Reads one small file for each entry.
*/
bool levelHolds (const ProductPaths& paths, CCPFileIO& io, const juce::String& parent, char letter, const char* nameFile, int count,
                 const std::function<const std::string& (int)>& nameOf);

/**
    Makes parent\name, the folder of a new entry, as a new folder (CCPFileIO::createNewFolder),
    and has fill write the entry's files in it (fill answers 0 or the first code that failed):
    the entry is made whole, or not at all. When anything stands at that name already, it
    answers CCPFileIO::alreadyThere and neither writes nor removes anything there. When fill
    fails, the folder that this call made goes again with what it holds (removeFolder), so
    that the folder repair finds no half of an entry to make a whole one of. Returns 0 or the
    first failing code; the folder made stays only when it could not be taken away.
*/
int makeEntryFolder (const ProductPaths& paths, CCPFileIO& io, const juce::String& parent, const juce::String& name,
                     const std::function<int (const juce::String& folder)>& fill);

/** Takes parent\name with its content out of the store: renamed aside in one step, then
    deleted. A remnant that cannot be deleted is no longer part of the store (the folder
    repair clears it). Returns 0, or the code of the failed rename, which leaves the folder
    in place. */
int removeFolder (const ProductPaths& paths, CCPFileIO& io, const juce::String& parent, const juce::String& name);

} // namespace vornix
