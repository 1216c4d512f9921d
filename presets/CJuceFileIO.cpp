#include "CJuceFileIO.h"

#include "NumberText.h"
#include "ProductPaths.h"
#include "WordScan.h"

#include <os/SystemVersion.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace vornix {

namespace {

constexpr int readBufferSize = 4096;
constexpr int numberWordSize = 256;

bool isWriteMode (const char* mode) noexcept
{
    return mode != nullptr && std::strchr (mode, 'w') != nullptr;
}

bool isBinaryMode (const char* mode) noexcept
{
    return mode != nullptr && std::strchr (mode, 'b') != nullptr;
}

} // namespace

std::unique_ptr<CCPFileIO> createFileIO (const ProductPaths& paths)
{
    return std::make_unique<CJuceFileIO> (paths);
}

CJuceFileIO::CJuceFileIO (const ProductPaths& paths)
    : CJuceFileIO (locateDataFolder (os::getSystemVersion().major, productFolderName, paths.getRegistryKey()))
{
}

CJuceFileIO::CJuceFileIO (const juce::File& dataRoot)
    : root (dataRoot)
{
}

juce::File CJuceFileIO::resolve (const juce::File& root, const juce::String& path)
{
    if (root == juce::File())
        return {};

    const auto relative = path.replaceCharacter ('\\', '/');

    // "/x" and "~/x" are absolute on this system, "C:x" on others.
    if (relative.startsWithChar ('/') || relative.startsWithChar ('~') || (relative.length() >= 2 && relative[1] == ':'))
        return {};

    if (juce::StringArray::fromTokens (relative, "/", {}).contains (".."))
        return {};

    auto file = root.getChildFile (relative);

    if (file != root && ! file.isAChildOf (root))
        return {};

    return file;
}

juce::File CJuceFileIO::resolveEntry (const juce::String& path) const
{
    auto file = resolve (path);
    return file != root ? file : juce::File();
}

//==============================================================================
int CJuceFileIO::open (const juce::String& path, const char* mode)
{
    const auto file = resolveEntry (path);

    if (file == juce::File())
        return failed;

    return openAbsolute (file, mode);
}

int CJuceFileIO::openAbsolute (const juce::File& file, const char* mode)
{
    if (mode == nullptr || file == juce::File())
        return failed;

    // A folder opens for reading on this system, and would give an empty file.
    if (file.isDirectory())
        return cannotOpen;

    // One file at a time: whatever was open is let go first, an unfinished write unwritten.
    output.reset();
    input.reset();
    state = isClosed;

    if (isWriteMode (mode))
    {
        auto replacement = std::make_unique<FileReplacement> (file);

        if (replacement->getStream() == nullptr)
            return cannotOpen;

        output = std::move (replacement);
        textOutput = ! isBinaryMode (mode);
    }
    else
    {
        auto stream = std::make_unique<juce::FileInputStream> (file);

        if (! stream->openedOk())
            return cannotOpen;

        input = std::make_unique<juce::BufferedInputStream> (stream.release(), readBufferSize, true);
    }

    state = isOpen;
    return ok;
}

int CJuceFileIO::close()
{
    int result = notOpen;

    if (output != nullptr)
        result = output->commit() ? ok : streamError;
    else if (input != nullptr)
        result = ok;

    output.reset();
    input.reset();
    state = isClosed;
    return result;
}

//==============================================================================
int CJuceFileIO::write (const void* data, int size, int count)
{
    if (output == nullptr)
        return failed;

    if (data == nullptr || size < 0 || count < 0)
        return failed;

    auto& out = *output->getStream();
    const auto* bytes = static_cast<const char*> (data);
    const auto total = (size_t) size * (size_t) count;
    bool written = true;

    if (textOutput)
    {
        // Text files end their lines the way the store's own system did: CR LF.
        size_t start = 0;

        for (size_t i = 0; i < total; ++i)
        {
            if (bytes[i] == '\n')
            {
                written = written && out.write (bytes + start, i - start) && out.write ("\r\n", 2);
                start = i + 1;
            }
        }

        written = written && out.write (bytes + start, total - start);
    }
    else
    {
        written = out.write (bytes, total);
    }

    return written ? ok : streamError;
}

int CJuceFileIO::read (void* buffer, int size, int count)
{
    if (input == nullptr || buffer == nullptr)
        return noInput;

    if (size < 0 || count < 0)
        return failed;

    const auto total = (juce::int64) size * count;

    if (total > std::numeric_limits<int>::max())
        return failed;

    return input->read (buffer, (int) total) == (int) total ? count : endOfData;
}

bool CJuceFileIO::isAtEnd()
{
    return input == nullptr || input->isExhausted();
}

void CJuceFileIO::flush()
{
    if (output != nullptr)
        output->getStream()->flush();
}

//==============================================================================
int CJuceFileIO::scanWord (char* buffer, int capacity, bool& endedAtZero)
{
    return vornix::scanWord ([this] { return input->readByte(); }, buffer, capacity, endedAtZero) ? 1 : 0;
}

int CJuceFileIO::readToken (char* buffer, int capacity)
{
    if (state != isOpen || input == nullptr || buffer == nullptr || capacity <= 0)
        return failed;

    bool endedAtZero = false;

    if (scanWord (buffer, capacity, endedAtZero) > 0)
        return ok;

    return input->isExhausted() ? endOfData : ok;
}

int CJuceFileIO::readFloat (float& value)
{
    if (state != isOpen || input == nullptr)
        return failed;

    char word[numberWordSize];
    bool endedAtZero = false;

    // A last value without a line end after it is still a value.
    if (scanWord (word, numberWordSize, endedAtZero) == 0)
        return endOfData;

    value = (float) NumberText::parseDouble (word, 0.0);
    return ok;
}

int CJuceFileIO::readInt (int& value)
{
    if (state != isOpen || input == nullptr)
        return failed;

    const auto line = input->readNextLine();

    if (line.isEmpty())
        return endOfData;

    value = NumberText::parseInt (line, 0);
    return ok;
}

int CJuceFileIO::skipLine()
{
    if (input == nullptr)
        return noInput;

    input->readNextLine();
    return ok;
}

int CJuceFileIO::getPosition (juce::int64& position)
{
    if (input == nullptr)
        return failed;

    position = input->getPosition();
    return position < 0 ? failed : ok;
}

int CJuceFileIO::seek (juce::int64 position)
{
    if (input == nullptr || position < 0)
        return failed;

    return input->setPosition (position) ? ok : failed;
}

//==============================================================================
int CJuceFileIO::deleteFile (const juce::String& path)
{
    const auto file = resolveEntry (path);
    return file != juce::File() && file.deleteFile() ? ok : failed;
}

int CJuceFileIO::createFolder (const juce::String& parent, const juce::String& name)
{
    const auto folder = resolveEntry (parent.isEmpty() ? name : parent + "\\" + name);
    return folder != juce::File() && folder.createDirectory().wasOk() ? ok : failed;
}

int CJuceFileIO::deleteFolder (const juce::String& path)
{
    const auto folder = resolveEntry (path);
    return folder != juce::File() && folder.deleteRecursively() ? ok : failed;
}

int CJuceFileIO::renameInFolder (const juce::String& folder, const juce::String& oldName, const juce::String& newName)
{
    const auto prefix = folder.isEmpty() ? juce::String() : folder + "\\";
    const auto source = resolveEntry (prefix + oldName);
    const auto target = resolveEntry (prefix + newName);

    // Both stay in the folder: a name is one path part.
    if (source == juce::File() || target == juce::File() || source.getParentDirectory() != target.getParentDirectory())
        return failed;

    return source.moveFileTo (target) ? ok : failed;
}

int CJuceFileIO::moveFolder (const juce::String& source, const juce::String& destination)
{
    const auto from = resolveEntry (source);
    const auto to = resolveEntry (destination);

    // A move never merges into or replaces what stands at the destination.
    if (from == juce::File() || to == juce::File() || ! from.isDirectory() || to.exists() || ! to.getParentDirectory().isDirectory()
        || to.isAChildOf (from))
        return failed;

    return from.moveFileTo (to) ? ok : failed;
}

//==============================================================================
int CJuceFileIO::count (const juce::String& folder, int kinds)
{
    const auto directory = resolve (folder);

    if (! directory.isDirectory())
        return failed;

    return directory.getNumberOfChildFiles (kinds, "*");
}

int CJuceFileIO::list (const juce::String& folder, int kinds, int capacity, EntryName* names)
{
    if (names == nullptr && capacity > 0)
        return noInput;

    const auto directory = resolve (folder);

    if (! directory.isDirectory())
        return failed;

    // Read straight from the system: the folder repair lists every folder of the store,
    // and a kind that the listing tells costs no further call per entry.
    DIR* stream = ::opendir (directory.getFullPathName().toRawUTF8());

    if (stream == nullptr)
        return failed;

    std::vector<std::string> found;

    while (const dirent* entry = ::readdir (stream))
    {
        const std::string name = entry->d_name;

        if (name == "." || name == "..")
            continue;

        // Like the rest of the layer, a link counts as what it leads to.
        bool isFolder = entry->d_type == DT_DIR;

        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
        {
            struct stat info {};
            isFolder = ::fstatat (::dirfd (stream), entry->d_name, &info, 0) == 0 && S_ISDIR (info.st_mode);
        }

        if ((kinds & (isFolder ? juce::File::findDirectories : juce::File::findFiles)) != 0)
            found.push_back (name);
    }

    ::closedir (stream);

    // Sorted, because the system lists a folder in no particular order.
    std::sort (found.begin(), found.end());

    for (int i = 0; i < capacity && i < (int) found.size(); ++i)
    {
        const auto length = std::min (found[(size_t) i].size(), (size_t) entryNameSize - 1);
        std::memcpy (names[i], found[(size_t) i].data(), length);
        names[i][length] = 0;
    }

    return (int) found.size();
}

int CJuceFileIO::countFiles (const juce::String& folder)
{
    return count (folder, juce::File::findFiles);
}

int CJuceFileIO::countFolders (const juce::String& folder)
{
    return count (folder, juce::File::findDirectories);
}

int CJuceFileIO::listFiles (const juce::String& folder, int capacity, EntryName* names)
{
    return list (folder, juce::File::findFiles, capacity, names);
}

int CJuceFileIO::listFolders (const juce::String& folder, int capacity, EntryName* names)
{
    return list (folder, juce::File::findDirectories, capacity, names);
}

int CJuceFileIO::listEntries (const juce::String& folder, int capacity, EntryName* names)
{
    return list (folder, juce::File::findFilesAndDirectories, capacity, names);
}

} // namespace vornix
