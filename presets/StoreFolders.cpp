/*
 * Builds the paths of the preset store's numbered folders and does the file work on them:
 * counting, renumbering, writing and reading name files, making and removing entries. Whether an
 * entry exists is found by opening its name file, not by listing folders. A renumbering takes a
 * folder from its lettered name through an aside name and a bare number to its new lettered name,
 * and each step rebuilds the name that the step before it gave. The functions that change the
 * store report the file layer's codes, and making an entry or renumbering a level tries to take
 * its own work back when a step fails.
 */
#include "StoreFolders.h"

#include "CCPFileIO.h"
#include "ProductPaths.h"
#include "WordScan.h"

namespace vornix {

namespace {

/** Counts consecutive entries from number 0 whose name file opens for reading. */
int countNumberedFolders (const ProductPaths& paths, const juce::String& parent, char letter, const char* nameFile, int limit)
{
    auto io = createFileIO (paths);
    int n = 0;

    // n is both the folder probed and the count so far, so a gap ends the count: with I0, I1 and
    // I3 the answer is 2.
    for (; n < limit; ++n)
    {
        const auto folder = joinStorePath (paths, parent, numberedFolderName (letter, n));

        if (io->open (joinStorePath (paths, folder, nameFile), "rb") != CCPFileIO::ok)
            break;

        io->close();
    }

    return n;
}

/** Writes the file at path anew with size bytes of data, in mode: 0 or the first failing code. */
int writeWholeFile (CCPFileIO& io, const juce::String& path, const char* mode, const char* data, std::size_t size)
{
    if (const int status = io.open (path, mode); status != CCPFileIO::ok)
        return status;

    const int written = io.write (data, 1, (int) size);
    // Closed even after a failed write, so that the file does not stay open in io; the write's
    // code goes before the close's.
    const int closed = io.close();
    return written != CCPFileIO::ok ? written : closed;
}

/** Renames parent\from to parent\to, which must be free: a renumbering never replaces
    what stands at a name, not even an empty folder. */
int renameWithoutReplacing (const ProductPaths& paths, const juce::String& parent, const juce::String& from, const juce::String& to)
{
    return createFileIO (paths)->moveFolder (joinStorePath (paths, parent, from), joinStorePath (paths, parent, to));
}

} // namespace

juce::String joinStorePath (const ProductPaths& paths, const juce::String& parent, const juce::String& child)
{
    return parent + paths.getSeparator() + child;
}

juce::String numberedFolderName (char letter, int number)
{
    return juce::String::charToString (letter) + juce::String (number);
}

juce::String bankFolderPath (const ProductPaths& paths, int bank)
{
    return joinStorePath (paths, paths.getRootFolder(), numberedFolderName (bankLetter, bank));
}

juce::String subBankFolderPath (const ProductPaths& paths, const juce::String& bankPath, int subBank)
{
    return joinStorePath (paths, bankPath, numberedFolderName (subBankLetter, subBank));
}

juce::String presetFolderPath (const ProductPaths& paths, const juce::String& bankPath, int subBank, int preset)
{
    return joinStorePath (paths, subBankFolderPath (paths, bankPath, subBank), numberedFolderName (presetLetter, preset));
}

//==============================================================================
juce::String asideFolderName (int oldNumber, int newNumber)
{
    return juce::String (oldNumber) + "to" + juce::String (newNumber);
}

int renameFolderAside (const ProductPaths& paths, const juce::String& parent, char letter, int oldNumber, int newNumber)
{
    return renameWithoutReplacing (paths, parent, numberedFolderName (letter, oldNumber), asideFolderName (oldNumber, newNumber));
}

int renameFolderToNumber (const ProductPaths& paths, const juce::String& parent, int oldNumber, int newNumber)
{
    // The aside name is rebuilt from both numbers, so they must be the pair that renameFolderAside
    // was given.
    return renameWithoutReplacing (paths, parent, asideFolderName (oldNumber, newNumber), juce::String (newNumber));
}

int renameNumberToFolder (const ProductPaths& paths, const juce::String& parent, char letter, int number, int folderNumber)
{
    return renameWithoutReplacing (paths, parent, juce::String (number), numberedFolderName (letter, folderNumber));
}

FolderRenames numberedFolderRenames (const ProductPaths& paths, const juce::String& parent, char letter)
{
    // The functions hold paths by reference and parent by value, so the result must not outlive
    // paths. The bare number already is the new folder number, hence number twice.
    return { [&paths, parent] (int oldNumber, int newNumber) { return renameFolderToNumber (paths, parent, oldNumber, newNumber); },
             [&paths, parent, letter] (int number) { return renameNumberToFolder (paths, parent, letter, number, number); } };
}

// For oldNumbers { 0, 2, 1 } and letter B, position 0 stays. The first pass turns B2 into 2to1 and
// B1 into 1to2, the second turns these into 1 and 2, the third into B1 and B2. A single pass could
// not do it, since B2 cannot become B1 while the old B1 still stands there.
int renumberFolders (const ProductPaths& paths, const juce::String& parent, char letter, const std::vector<int>& oldNumbers,
                     const FolderRenames& renames)
{
    /** One pass: the names an entry's folder has before and after it, by position. */
    struct Pass
    {
        // These let the undo name both ends of a rename without knowing its pass, so they must
        // match what rename really does, the caller's callbacks included.
        std::function<juce::String (int)> from, to;
        std::function<int (int)> rename;
    };

    const auto oldNumber = [&oldNumbers] (int position) { return oldNumbers[(size_t) position]; };
    const auto lettered = [letter] (int number) { return numberedFolderName (letter, number); };
    const auto aside = [&] (int position) { return asideFolderName (oldNumber (position), position); };
    const auto bare = [] (int position) { return juce::String (position); };

    const Pass passes[] = {
        { [&] (int position) { return lettered (oldNumber (position)); }, aside,
          [&] (int position) { return renameFolderAside (paths, parent, letter, oldNumber (position), position); } },
        { aside, bare, [&] (int position) { return renames.toNumber (oldNumber (position), position); } },
        { bare, lettered, renames.toFolder },
    };

    std::vector<int> outOfPlace;

    for (int i = 0; i < (int) oldNumbers.size(); ++i)
        if (oldNumber (i) != i)
            outOfPlace.push_back (i);

    // The pass pointers stay valid because the passes array lives until the function returns.
    std::vector<std::pair<const Pass*, int>> done;

    // A pass covers every moved entry before the next pass begins, so each has left its old
    // lettered name before the last pass gives lettered names out.
    for (const auto& pass : passes)
    {
        for (int position : outOfPlace)
        {
            if (const int status = pass.rename (position); status != CCPFileIO::ok)
            {
                // Last first, and no further than an undo that fails: each state on the way
                // back is then one of the way forward, which the folder repair reads in the
                // order before or after; one past a failed undo could read in neither.
                for (auto step = done.rbegin(); step != done.rend(); ++step)
                    if (renameWithoutReplacing (paths, parent, step->first->to (step->second), step->first->from (step->second)) != CCPFileIO::ok)
                        break;

                // The code of the rename that failed, whatever the undo met on its way.
                return status;
            }

            // Noted only after success, so the undo does not touch the rename that failed.
            done.emplace_back (&pass, position);
        }
    }

    return CCPFileIO::ok;
}

//==============================================================================
int createTextFile (CCPFileIO& io, const juce::String& path, const std::string& text)
{
    return writeWholeFile (io, path, "w", text.data(), text.size());
}

int createByteFile (CCPFileIO& io, const juce::String& path, const std::string& bytes)
{
    return writeWholeFile (io, path, "wb", bytes.data(), bytes.size());
}

int rewriteNameFile (CCPFileIO& io, const juce::String& path, const std::string& name, bool factory)
{
    std::string content = name;

    // A factory bank named Pad gives "Pad FACTORY", 11 bytes and 12 with the zero; the space makes
    // the marker the second word for readNameFile.
    if (factory)
        content += std::string (" ") + factoryWord;

    // The zero byte is written with the name.
    return writeWholeFile (io, path, "wb", content.c_str(), content.size() + 1);
}

int readSmallFile (CCPFileIO& io, const juce::String& path, std::string& bytes)
{
    // A failed open leaves bytes as the caller had them, since they are cleared only once the file
    // is open.
    if (const int status = io.openForReading (path, (juce::int64) maxSmallFileSize); status != CCPFileIO::ok)
        return status;

    // Byte by byte from the layer's buffer: a name file is a few bytes long.
    bytes.clear();

    for (char byte = 0; io.read (&byte, 1, 1) == 1;)
        bytes += byte;

    io.close();
    return CCPFileIO::ok;
}

int readNameFile (CCPFileIO& io, const juce::String& path, std::string& name, std::string* second)
{
    // On failure name and second keep their old values, so a caller must look at the code before
    // using them.
    if (const int status = io.open (path, "rb"); status != CCPFileIO::ok)
        return status;

    char word[nameBufferSize];
    io.readToken (word, nameBufferSize);
    name = word;

    if (second != nullptr)
    {
        // Goes on where the first word ended, so the two reads must stay in this order.
        io.readToken (word, nameBufferSize);
        *second = word;
    }

    io.close();
    return CCPFileIO::ok;
}

//==============================================================================
int countSubBankFolders (const ProductPaths& paths, const juce::String& bankPath)
{
    return countNumberedFolders (paths, bankPath, subBankLetter, subBankNameFile, maxEntries);
}

int countPresetFolders (const ProductPaths& paths, const juce::String& bankPath, int subBank)
{
    return countNumberedFolders (paths, subBankFolderPath (paths, bankPath, subBank), presetLetter, presetNameFile, maxEntries);
}

bool nameFileReadsAs (CCPFileIO& io, const juce::String& path, const std::string& name)
{
    std::string read;

    // A name file that does not open counts as a mismatch, even for an empty name.
    if (readNameFile (io, path, read) != CCPFileIO::ok)
        return false;

    // The name as its file gives it back: its first word, cut as the word buffer cuts it.
    char word[nameBufferSize];
    bool endedAtZero = false;
    std::size_t next = 0;
    // The source yields zero bytes past the end of name, so the scan cannot run outside it. For
    // the name "Warm Pad" the word compared is "Warm", which is all that readNameFile returns as
    // the first word.
    scanWord ([&name, &next] { return next < name.size() ? name[next++] : '\0'; }, word, nameBufferSize, endedAtZero);
    return read == word;
}

bool levelHolds (const ProductPaths& paths, CCPFileIO& io, const juce::String& parent, char letter, const char* nameFile, int count,
                 const std::function<const std::string& (int)>& nameOf)
{
    const auto nameFileOf = [&] (int number) { return joinStorePath (paths, joinStorePath (paths, parent, numberedFolderName (letter, number)), nameFile); };

    for (int i = 0; i < count; ++i)
        if (! nameFileReadsAs (io, nameFileOf (i), nameOf (i)))
            return false;

    // Here a failed open is the wanted result: with count 3, folders 0 to 2 have matched and
    // folder 3 must have no name file. A count of 0 comes straight to this test.
    if (io.open (nameFileOf (count), "rb") != CCPFileIO::ok)
        return true;

    io.close();
    return false;
}

int makeEntryFolder (const ProductPaths& paths, CCPFileIO& io, const juce::String& parent, const juce::String& name,
                     const std::function<int (const juce::String& folder)>& fill)
{
    // What stood there is not this entry's to write into, nor to take away.
    if (const int status = io.createNewFolder (parent, name); status != CCPFileIO::ok)
        return status;

    // From here on the folder is this call's own, which is what allows its removal below.
    const int status = fill (joinStorePath (paths, parent, name));

    if (status != CCPFileIO::ok)
        removeFolder (paths, io, parent, name);

    // This is fill's code even when the removal failed as well, so the caller learns the first
    // cause.
    return status;
}

int removeFolder (const ProductPaths& paths, CCPFileIO& io, const juce::String& parent, const juce::String& name)
{
    // A name such as I4.deleted is not a letter and a number, so countNumberedFolders no longer
    // finds the folder once it is renamed.
    const auto aside = name + removedFolderEnding;

    // A remnant of an earlier removal would block the rename.
    io.deleteFolder (joinStorePath (paths, parent, aside));

    // The rename decides the outcome: if it fails the entry is still whole under its old name, and
    // if it succeeds the entry is gone from the store, however far the deletion then gets.
    if (const int status = io.renameInFolder (parent, name, aside); status != CCPFileIO::ok)
        return status;

    // The result is not looked at, because the entry has already left the store; the next removal
    // of the same name tries again to clear what remains.
    io.deleteFolder (joinStorePath (paths, parent, aside));
    return CCPFileIO::ok;
}

} // namespace vornix
