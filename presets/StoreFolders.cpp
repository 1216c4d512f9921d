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
    const int closed = io.close();
    return written != CCPFileIO::ok ? written : closed;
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
int renameFolderToNumber (const ProductPaths& paths, const juce::String& parent, char letter, int oldNumber, int newNumber)
{
    return createFileIO (paths)->renameInFolder (parent, numberedFolderName (letter, oldNumber), juce::String (newNumber));
}

int renameNumberToFolder (const ProductPaths& paths, const juce::String& parent, char letter, int number, int folderNumber)
{
    return createFileIO (paths)->renameInFolder (parent, juce::String (number), numberedFolderName (letter, folderNumber));
}

FolderRenames numberedFolderRenames (const ProductPaths& paths, const juce::String& parent, char letter)
{
    return { [&paths, parent, letter] (int oldNumber, int newNumber) { return renameFolderToNumber (paths, parent, letter, oldNumber, newNumber); },
             [&paths, parent, letter] (int number) { return renameNumberToFolder (paths, parent, letter, number, number); } };
}

int renumberFolders (const ProductPaths& paths, const juce::String& parent, char letter, const std::vector<int>& oldNumbers,
                     const FolderRenames& renames)
{
    std::vector<int> moved;

    for (int i = 0; i < (int) oldNumbers.size(); ++i)
    {
        const int oldNumber = oldNumbers[(size_t) i];

        if (oldNumber == i)
            continue;

        if (const int status = renames.toNumber (oldNumber, i); status != CCPFileIO::ok)
        {
            for (int done : moved)
                renameNumberToFolder (paths, parent, letter, done, oldNumbers[(size_t) done]);

            return status;
        }

        moved.push_back (i);
    }

    for (std::size_t placed = 0; placed < moved.size(); ++placed)
    {
        if (const int status = renames.toFolder (moved[placed]); status != CCPFileIO::ok)
        {
            // Back to bare numbers first, so that none meets a lettered name still in use.
            for (std::size_t done = 0; done < placed; ++done)
                renameFolderToNumber (paths, parent, letter, moved[done], moved[done]);

            for (int done : moved)
                renameNumberToFolder (paths, parent, letter, done, oldNumbers[(size_t) done]);

            return status;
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

    if (factory)
        content += std::string (" ") + factoryWord;

    // The zero byte is written with the name.
    return writeWholeFile (io, path, "wb", content.c_str(), content.size() + 1);
}

int readNameFile (CCPFileIO& io, const juce::String& path, std::string& name, std::string* second)
{
    if (const int status = io.open (path, "rb"); status != CCPFileIO::ok)
        return status;

    char word[nameBufferSize];
    io.readToken (word, nameBufferSize);
    name = word;

    if (second != nullptr)
    {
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

    if (readNameFile (io, path, read) != CCPFileIO::ok)
        return false;

    // The name as its file gives it back: its first word, cut as the word buffer cuts it.
    char word[nameBufferSize];
    bool endedAtZero = false;
    std::size_t next = 0;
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

    const int status = fill (joinStorePath (paths, parent, name));

    if (status != CCPFileIO::ok)
        removeFolder (paths, io, parent, name);

    return status;
}

int removeFolder (const ProductPaths& paths, CCPFileIO& io, const juce::String& parent, const juce::String& name)
{
    const auto aside = name + removedFolderEnding;

    // A remnant of an earlier removal would block the rename.
    io.deleteFolder (joinStorePath (paths, parent, aside));

    if (const int status = io.renameInFolder (parent, name, aside); status != CCPFileIO::ok)
        return status;

    io.deleteFolder (joinStorePath (paths, parent, aside));
    return CCPFileIO::ok;
}

} // namespace vornix
