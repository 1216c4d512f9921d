#include "CJuceFileIO.h"

#include "BankFile.h"
#include "NumberText.h"
#include "ProductPaths.h"
#include "StoreFolders.h"
#include "WordScan.h"
#include "WriteFailures.h"

#include "OwnFiles.h"
#include "SystemVersion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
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

/** The most that is read of a file of that name. */
juce::int64 readLimitFor (const std::string& name) noexcept
{
    return name == parameterFileName ? CCPFileIO::maxParameterFileSize : CCPFileIO::maxReadFileSize;
}

/** What could not be written, for the log: a file or folder of the store, or a file the
    user chose (an exported bank). */
constexpr const char* storeEntry = "Could not write the preset store's file";
constexpr const char* chosenFile = "Could not write the file";

/** True for a name that is one entry of a folder, not a path. */
bool isEntryName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\");
}

/** A regular file open for reading, read no further than the size it had when opened, and
    never beyond a limit, whatever is appended to it meanwhile. */
class DescriptorInputStream final : public juce::InputStream
{
public:
    DescriptorInputStream (int descriptor, juce::int64 limit) : file (descriptor)
    {
        struct stat info {};
        length = ::fstat (descriptor, &info) == 0 ? std::min ((juce::int64) info.st_size, limit) : 0;
    }

    juce::int64 getTotalLength() override { return length; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }

    int read (void* destination, int maxBytes) override
    {
        const auto wanted = (size_t) std::max<juce::int64> (0, std::min<juce::int64> (maxBytes, length - position));

        for (;;)
        {
            const auto got = wanted > 0 ? ::read (file.get(), destination, wanted) : 0;

            if (got < 0 && errno == EINTR)
                continue;

            // A file cut short since it was opened ends here.
            if (got <= 0)
            {
                length = position;
                return 0;
            }

            position += got;
            return (int) got;
        }
    }

    bool setPosition (juce::int64 newPosition) override
    {
        newPosition = juce::jlimit<juce::int64> (0, length, newPosition);

        if (::lseek (file.get(), (off_t) newPosition, SEEK_SET) < 0)
            return false;

        position = newPosition;
        return true;
    }

private:
    FileDescriptor file;
    juce::int64 length = 0, position = 0;
};

} // namespace

std::unique_ptr<CCPFileIO> createFileIO (const ProductPaths& paths)
{
    return std::make_unique<CJuceFileIO> (paths);
}

juce::String toSystemPath (const juce::String& storePath)
{
    return storePath.replaceCharacter ('\\', juce::File::getSeparatorChar());
}

void logUnreadFile (const juce::String& path, juce::int64 maxSize, const juce::String& instead)
{
    const auto status = os::ownFileStatusOf (errno);

    if (status != os::OwnFileStatus::missing)
        juce::Logger::writeToLog (os::describeUnreadOwnFile (toSystemPath (path).toStdString(), status, maxSize, instead.toStdString()));
}

CJuceFileIO::CJuceFileIO (const ProductPaths& paths)
    : CJuceFileIO (locateDataFolder (os::getSystemVersion().major, productFolderName, paths.getRegistryKey()))
{
}

CJuceFileIO::CJuceFileIO (const juce::File& dataRoot)
    : root (dataRoot)
{
}

std::optional<std::string> CJuceFileIO::relativePath (const juce::String& path) const
{
    if (root == juce::File())
        return std::nullopt;

    const auto text = path.replaceCharacter ('\\', '/');

    // "/x" and "~/x" are absolute on this system, "C:x" on others.
    if (text.startsWithChar ('/') || text.startsWithChar ('~') || (text.length() >= 2 && text[1] == ':'))
        return std::nullopt;

    std::string relative;

    for (const auto& part : juce::StringArray::fromTokens (text, "/", {}))
    {
        if (part.isEmpty() || part == ".")
            continue;

        if (part == "..")
            return std::nullopt;

        if (! relative.empty())
            relative += '/';

        relative += part.toStdString();
    }

    return relative;
}

FileDescriptor CJuceFileIO::openFolder (const std::string& relative, bool create) const
{
    // The data root is where the user (or the system) put it: the one place reached through
    // whatever links lead there.
    FileDescriptor dataRoot (::open (root.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (relative.empty() || ! dataRoot.isValid())
        return dataRoot;

    return FileDescriptor (noFollow::openFolder (dataRoot.get(), relative.c_str(), create));
}

bool CJuceFileIO::openEntry (const juce::String& path, FileDescriptor& folder, std::string& name) const
{
    const auto relative = relativePath (path);

    if (! relative || relative->empty())
    {
        errno = EINVAL;
        return false;
    }

    const auto slash = relative->rfind ('/');
    name = slash == std::string::npos ? *relative : relative->substr (slash + 1);
    folder = openFolder (slash == std::string::npos ? std::string() : relative->substr (0, slash));
    return folder.isValid();
}

void CJuceFileIO::reportRefusal (const std::string& relative) const
{
    if (const int error = errno; refusesStorage (error))
        reportWriteFailure (storeEntry, root.getChildFile (juce::String::fromUTF8 (relative.c_str())), error);
}

bool CJuceFileIO::isRefused (const juce::String& path) const
{
    const auto relative = relativePath (path);
    return ! relative || relative->empty();
}

//==============================================================================
int CJuceFileIO::open (const juce::String& path, const char* mode)
{
    return openWithLimit (path, mode, std::nullopt);
}

int CJuceFileIO::openForReading (const juce::String& path, juce::int64 maxSize)
{
    return openWithLimit (path, "rb", maxSize);
}

int CJuceFileIO::openWithLimit (const juce::String& path, const char* mode, std::optional<juce::int64> limit)
{
    if (mode == nullptr || isRefused (path))
        return failed;

    // One file at a time: whatever was open is let go first, an unfinished write unwritten.
    output.reset();
    input.reset();
    state = isClosed;

    FileDescriptor folder;
    std::string name;

    if (! openEntry (path, folder, name))
        return cannotOpen;

    if (isWriteMode (mode))
    {
        // Only a regular file is replaced: a folder, link or FIFO in its place stays.
        const auto kind = noFollow::kindOf (folder.get(), name.c_str());

        if (kind != noFollow::EntryKind::missing && kind != noFollow::EntryKind::regularFile)
            return cannotOpen;

        return startWriting (std::make_unique<FileReplacement> (std::move (folder), name), mode,
                             root.getChildFile (juce::String::fromUTF8 (relativePath (path)->c_str())), storeEntry);
    }

    const auto cap = limit.value_or (readLimitFor (name));
    return startReading (noFollow::openFileForReading (folder.get(), name.c_str(), cap), cap);
}

int CJuceFileIO::openAbsolute (const juce::File& file, const char* mode)
{
    if (mode == nullptr || file == juce::File())
        return failed;

    output.reset();
    input.reset();
    state = isClosed;

    // A folder opens for reading on this system, and would give an empty file.
    if (file.isDirectory())
    {
        errno = EISDIR;
        return cannotOpen;
    }

    if (isWriteMode (mode))
        return startWriting (std::make_unique<FileReplacement> (file), mode, file, chosenFile);

    // Opened without waiting, and kept only when it is a regular file: a FIFO that a user
    // chose is refused, not waited on.
    const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    return startReading (noFollow::keepIfRegularFile (descriptor, bankFile::maxFileSize), bankFile::maxFileSize);
}

int CJuceFileIO::startReading (int descriptor, juce::int64 limit)
{
    if (descriptor < 0)
        return cannotOpen;

    input = std::make_unique<juce::BufferedInputStream> (new DescriptorInputStream (descriptor, limit), readBufferSize, true);
    state = isOpen;
    return ok;
}

int CJuceFileIO::startWriting (std::unique_ptr<FileReplacement> replacement, const char* mode, const juce::File& target, const char* what)
{
    if (replacement->getStream() == nullptr)
    {
        reportWriteFailure (what, target, replacement->getError());
        return cannotOpen;
    }

    output = std::move (replacement);
    outputFile = target;
    outputKind = what;
    outputFailureReported = false;
    textOutput = ! isBinaryMode (mode);
    state = isOpen;
    return ok;
}

void CJuceFileIO::reportOutputFailure()
{
    // Once for each file: its close cannot save what a write already lost.
    if (! std::exchange (outputFailureReported, true))
        reportWriteFailure (outputKind, outputFile, output->getError());
}

int CJuceFileIO::close()
{
    int result = notOpen;

    if (output != nullptr)
    {
        result = output->commit() ? ok : streamError;

        if (result != ok)
            reportOutputFailure();
    }
    else if (input != nullptr)
        result = ok;

    output.reset();
    input.reset();
    state = isClosed;
    return result;
}

int CJuceFileIO::stage()
{
    if (output == nullptr)
        return failed;

    if (output->stage())
        return ok;

    reportOutputFailure();
    return streamError;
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

    if (written)
        return ok;

    reportOutputFailure();
    return streamError;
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
    return removeEntry (path, false);
}

int CJuceFileIO::removeEntry (const juce::String& path, bool wholeTree)
{
    if (isRefused (path))
        return failed;

    FileDescriptor folder;
    std::string name;

    // Nothing there, not even its folder, is no failure.
    if (! openEntry (path, folder, name))
        return errno == ENOENT ? ok : failed;

    bool removed = false;

    switch (noFollow::kindOf (folder.get(), name.c_str()))
    {
        case noFollow::EntryKind::missing:     return ok;
        case noFollow::EntryKind::regularFile: removed = ::unlinkat (folder.get(), name.c_str(), 0) == 0; break;
        case noFollow::EntryKind::folder:
            removed = wholeTree ? noFollow::removeTree (folder.get(), name.c_str()) : ::unlinkat (folder.get(), name.c_str(), AT_REMOVEDIR) == 0;
            break;
        case noFollow::EntryKind::other:       return failed;
    }

    if (removed)
        return ok;

    reportRefusal (*relativePath (path));
    return failed;
}

int CJuceFileIO::createFolder (const juce::String& parent, const juce::String& name)
{
    const auto relative = relativePath (parent.isEmpty() ? name : parent + "\\" + name);

    if (! relative || relative->empty())
        return failed;

    // The data root is made with the store's first folder, wherever it was found.
    if (! root.isDirectory())
        root.createDirectory();

    if (openFolder (*relative, true).isValid())
        return ok;

    reportRefusal (*relative);
    return failed;
}

int CJuceFileIO::createNewFolder (const juce::String& parent, const juce::String& name)
{
    const auto relative = relativePath (parent);

    if (! relative || ! isEntryName (name))
        return failed;

    if (! root.isDirectory())
        root.createDirectory();

    const auto folder = openFolder (*relative, true);
    const auto child = name.toStdString();
    const auto made = relative->empty() ? child : *relative + "/" + child;

    if (! folder.isValid())
    {
        reportRefusal (*relative);
        return failed;
    }

    // One call that makes the folder or finds the name taken: no look before it that
    // something put there next could make untrue.
    if (::mkdirat (folder.get(), child.c_str(), 0755) != 0)
    {
        if (errno == EEXIST)
            return alreadyThere;

        reportRefusal (made);
        return failed;
    }

    // Flushed into its parent, so that what is written in it next is not lost with it at a
    // power cut.
    noFollow::syncFolder (folder.get());
    return ok;
}

int CJuceFileIO::deleteFolder (const juce::String& path)
{
    return removeEntry (path, true);
}

int CJuceFileIO::renameInFolder (const juce::String& folder, const juce::String& oldName, const juce::String& newName)
{
    const auto relative = relativePath (folder);

    if (! relative || ! isEntryName (oldName) || ! isEntryName (newName))
        return failed;

    const auto directory = openFolder (*relative);
    const auto from = oldName.toStdString(), to = newName.toStdString();

    if (! directory.isValid())
        return failed;

    // Only plain folders and regular files move, and only onto nothing, a regular file or
    // an empty folder (the system refuses a folder that holds something).
    const auto source = noFollow::kindOf (directory.get(), from.c_str());
    const auto target = noFollow::kindOf (directory.get(), to.c_str());

    if ((source != noFollow::EntryKind::folder && source != noFollow::EntryKind::regularFile) || target == noFollow::EntryKind::other)
        return failed;

    if (::renameat (directory.get(), from.c_str(), directory.get(), to.c_str()) != 0)
    {
        reportRefusal (relative->empty() ? from : *relative + "/" + from);
        return failed;
    }

    noFollow::syncFolder (directory.get());
    return ok;
}

int CJuceFileIO::moveFolder (const juce::String& source, const juce::String& destination)
{
    const auto from = relativePath (source), to = relativePath (destination);
    FileDescriptor fromFolder, toFolder;
    std::string fromName, toName;

    // A move never merges into or replaces what stands at the destination.
    if (isRefused (source) || isRefused (destination) || to->rfind (*from + "/", 0) == 0
        || ! openEntry (source, fromFolder, fromName) || ! openEntry (destination, toFolder, toName)
        || noFollow::kindOf (fromFolder.get(), fromName.c_str()) != noFollow::EntryKind::folder)
        return failed;

    if (! noFollow::renameWithoutReplacing (fromFolder.get(), fromName.c_str(), toFolder.get(), toName.c_str()))
    {
        if (errno == EEXIST)
            return alreadyThere;

        reportRefusal (*from);
        return failed;
    }

    noFollow::syncFolder (toFolder.get());

    // A rename within one folder (a renumbering's) is flushed with that folder once.
    if (from->substr (0, from->rfind ('/') + 1) != to->substr (0, to->rfind ('/') + 1))
        noFollow::syncFolder (fromFolder.get());

    return ok;
}

//==============================================================================
int CJuceFileIO::count (const juce::String& folder, int kinds)
{
    return list (folder, kinds, 0, nullptr);
}

int CJuceFileIO::list (const juce::String& folder, int kinds, int capacity, EntryName* names)
{
    if (names == nullptr && capacity > 0)
        return noInput;

    const auto relative = relativePath (folder);
    const auto directory = relative ? openFolder (*relative) : FileDescriptor();
    std::vector<std::pair<std::string, noFollow::EntryKind>> entries;

    if (! directory.isValid() || ! noFollow::listFolder (directory.get(), entries))
        return failed;

    // Links, FIFOs, devices and sockets are no entries of the store.
    std::vector<std::string> found;

    for (auto& [name, kind] : entries)
        if ((kind == noFollow::EntryKind::folder && (kinds & juce::File::findDirectories) != 0)
            || (kind == noFollow::EntryKind::regularFile && (kinds & juce::File::findFiles) != 0))
            found.push_back (std::move (name));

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
