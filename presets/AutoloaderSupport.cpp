/*
 * Scans a folder for bank files, imports those neither recorded as handled nor already present as
 * a bank, and writes the record back. The scan runs under a lock taken before the folder is listed
 * and the record is read, and held until autoloadBanks returns, so listing, importing and
 * recording form one step among processes. The import loop adds to the same AutoloadRecord object
 * that autoloadBanks then stores, so the record must outlive the loop. A file is matched by name,
 * size and time together, so a changed file counts as new.
 */
#include "AutoloaderSupport.h"

#include "BankFile.h"
#include "CCPFileIO.h"
#include "ProductPaths.h"
#include "StoreLock.h"
#include "WordScan.h"

#include "NoFollowFiles.h"
#include "OwnFileLimits.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vornix {

namespace {

/** The extension with a leading ".": .vykbank2 for the product. */
std::string dottedExtension (const juce::String& extension)
{
    return (extension.startsWithChar ('.') ? extension : "." + extension).toStdString();
}

std::string withoutExtension (const std::string& name)
{
    // Only the last dot counts: "a.b.vykbank2" gives "a.b". A name without a dot comes back whole,
    // since rfind then yields npos.
    return name.substr (0, name.rfind ('.'));
}

/** The regular files of the open folder whose names end with extension, sorted by name,
    with their sizes and times as they stand now. A name that the store's paths cannot
    carry (one holding a "\") is left out. */
std::vector<AutoloadRecord::File> listBankFiles (int folder, const std::string& extension)
{
    std::vector<std::pair<std::string, noFollow::EntryKind>> entries;
    std::vector<AutoloadRecord::File> found;

    // A folder that cannot be listed gives an empty list, so autoloadBanks finds nothing pending
    // and leaves the stored record as it is.
    if (! noFollow::listFolder (folder, entries))
        return found;

    for (const auto& [name, kind] : entries)
    {
        struct stat info {};

        // The length test comes first: it drops a file named by the extension alone and keeps the
        // subtraction below it from wrapping. The file is asked for its size and time last, only
        // once its name has passed.
        if (kind != noFollow::EntryKind::regularFile || name.size() <= extension.size()
            || name.compare (name.size() - extension.size(), extension.size(), extension) != 0
            || name.find ('\\') != std::string::npos || ::fstatat (folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;

        // Seconds and nanoseconds become one number: 5 s and 7 ns give 5000000007. A rewrite
        // within the same second is thus still seen where the file system keeps finer times.
        found.push_back ({ name, (long long) info.st_size, (long long) info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec });
    }

    // Folder listings come in no fixed order; sorting makes the imports run in the same order at
    // every start.
    std::sort (found.begin(), found.end(), [] (const auto& a, const auto& b) { return a.name < b.name; });
    return found;
}

// Keeps a name one token in the record, whose fields are separated by spaces: "My Bank" becomes
// "My%20Bank". "%" is escaped too, as "%25", or unescapeName could not tell it from the start of a
// code.
std::string escapeName (const std::string& name)
{
    std::string escaped;

    for (const char c : name)
    {
        if (isWordByte (c) && c != '%')
        {
            escaped += c;
            continue;
        }

        // Room for "%", two digits and the closing null. The cast to unsigned char keeps bytes
        // above 127 from being sign-extended into eight digits.
        char code[4];
        std::snprintf (code, sizeof (code), "%%%02X", (unsigned) (unsigned char) c);
        escaped += code;
    }

    return escaped;
}

// Reverses escapeName. A "%" without two hexadecimal digits after it is kept as it stands.
std::string unescapeName (const std::string& escaped)
{
    std::string name;

    for (size_t i = 0; i < escaped.size(); ++i)
    {
        if (escaped[i] == '%' && i + 2 < escaped.size() && std::isxdigit ((unsigned char) escaped[i + 1])
            && std::isxdigit ((unsigned char) escaped[i + 2]))
        {
            name += (char) std::stoi (escaped.substr (i + 1, 2), nullptr, 16);
            i += 2;
        }
        else
        {
            name += escaped[i];
        }
    }

    return name;
}

} // namespace

//==============================================================================
void AutoloadRecord::read (CCPFileIO& io)
{
    // Cleared before the open, so a failed read leaves an empty record and no entries from an
    // earlier one.
    files.clear();

    if (io.openForReading (autoloadRecordName, os::ownFileLimits::autoloadRecord) != CCPFileIO::ok)
    {
        logUnreadFile (autoloadRecordName, os::ownFileLimits::autoloadRecord, "every bank file in the folder is looked at again");
        return;
    }

    // escapeName can turn one byte into three, hence the threefold room for the name.
    char size[64], modified[64], name[3 * CCPFileIO::entryNameSize];

    // Reading stops at the first incomplete entry; the entries before it are kept.
    while (io.readToken (size, sizeof (size)) == CCPFileIO::ok && io.readToken (modified, sizeof (modified)) == CCPFileIO::ok
           && io.readToken (name, sizeof (name)) == CCPFileIO::ok && *name != 0)
        files.push_back ({ unescapeName (name), std::atoll (size), std::atoll (modified) });

    io.close();
}

int AutoloadRecord::write (CCPFileIO& io, const std::vector<File>& present) const
{
    std::string text;

    // The whole File is compared, so entries of files since deleted or changed drop out and the
    // record cannot outgrow the folder.
    for (const auto& file : files)
        if (std::find (present.begin(), present.end(), file) != present.end())
            text += std::to_string (file.size) + " " + std::to_string (file.modified) + " " + escapeName (file.name) + "\n";

    if (const int status = io.open (autoloadRecordName, "wb"); status != CCPFileIO::ok)
        return status;

    // The file is closed whether or not the write succeeded, and a write failure is reported ahead
    // of a close failure.
    const int written = io.write (text.data(), 1, (int) text.size());
    const int closed = io.close();
    return written != CCPFileIO::ok ? written : closed;
}

bool AutoloadRecord::contains (const File& file) const
{
    return std::find (files.begin(), files.end(), file) != files.end();
}

void AutoloadRecord::add (const File& file)
{
    if (! contains (file))
        files.push_back (file);
}

//==============================================================================
void IAutoloaderSupport::autoloadBanks()
{
    ProductPaths* paths = getProductPaths();

    if (paths == nullptr)
        return;

    auto io = createFileIO (*paths);
    const auto dataRoot = io->getDataRoot();
    const auto folder = getAutoloadFolder();

    // The folder is reached from the data folder without following a link, like the store.
    if (dataRoot == juce::File() || ! folder.isAChildOf (dataRoot))
        return;

    const auto relative = folder.getRelativePathFrom (dataRoot);
    const FileDescriptor root (::open (dataRoot.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // An unopened data folder passes -1 on, so the one test below covers both descriptors.
    const FileDescriptor autoload (root.isValid() ? noFollow::openFolder (root.get(), relative.toRawUTF8()) : -1);

    if (! autoload.isValid())
        return;

    // Taken before the list and the record are read: what another process imported and recorded
    // while this one waited is then seen as handled.
    const StoreLock lock (dataRoot);

    if (! lock.isHeld())
    {
        juce::Logger::writeToLog ("Automatic bank loading left for the next start: another process kept the data folder busy");
        return;
    }

    const auto files = listBankFiles (autoload.get(), dottedExtension (paths->getBankFileExtension()));
    AutoloadRecord record;
    record.read (*io);

    // Counted first so that a start with nothing new neither runs the loop nor rewrites the
    // record.
    const auto pendingCount = std::count_if (files.begin(), files.end(), [&] (const AutoloadRecord::File& file) {
        return ! record.contains (file) && ! bankExists (withoutExtension (file.name));
    });

    if (pendingCount == 0)
        return;

    BankAutoLoader (*this, relative.replace ("/", paths->getSeparator()), files, record).run();

    // A record the system refuses to store is reported by the file layer, with its path and
    // the reason; the files it does not list are tried again at the next start.
    record.write (*io, files);
}

//==============================================================================
BankAutoLoader::BankAutoLoader (IAutoloaderSupport& autoloaderSupport, juce::String folderPath,
                                std::vector<AutoloadRecord::File> found, AutoloadRecord& handled)
    : support (autoloaderSupport), folder (std::move (folderPath)), files (std::move (found)), record (handled)
{
}

void BankAutoLoader::run()
{
    ProductPaths* paths = support.getProductPaths();

    if (paths == nullptr)
        return;

    for (const auto& file : files)
    {
        // Tested again here because an import earlier in this loop may have added a bank with this
        // file's name. A file skipped for its bank is not recorded, so it is considered again once
        // that bank is gone.
        if (record.contains (file) || support.bankExists (withoutExtension (file.name)))
            continue;

        const auto name = juce::String::fromUTF8 (file.name.c_str());
        auto io = createFileIO (*paths);

        // Read as the import reads a file the user chose: as large as a bank file can be.
        if (io->openForReading (folder + paths->getSeparator() + name, bankFile::maxFileSize) != CCPFileIO::ok)
        {
            support.reportRefusedBankFile (name + " cannot be read: it is gone, unreadable, or larger than any bank file");
            // Recorded although it failed, so the user is not told again at each start; a new size
            // or time makes the file pending again.
            record.add (file);
            continue;
        }

        const auto result = support.importBank (*io);
        io->close();

        switch (result)
        {
            case IAutoloaderSupport::ImportResult::imported:
                juce::Logger::writeToLog ("Bank file loaded automatically: " + name);
                record.add (file);
                break;

            case IAutoloaderSupport::ImportResult::refused:
                juce::Logger::writeToLog ("Bank file refused, and not tried again while it stays as it is: " + name);
                record.add (file);
                break;

            // Not added to the record, which is what makes the next start count the file as
            // pending.
            case IAutoloaderSupport::ImportResult::notStored:
                juce::Logger::writeToLog ("Bank file not stored, tried again at the next start: " + name);
                break;
        }
    }
}

} // namespace vornix
