#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace vornix {

class CCPFileIO;
class ProductPaths;

/** The data folder's folder whose bank files are imported when an instance starts. */
inline constexpr const char* autoloadFolderName = "autoload";
/** The data folder's record of the autoload folder's files already handled. */
inline constexpr const char* autoloadRecordName = "autoload.dat";

/**
    What the automatic loading of banks needs of the plug-in, and the loading itself: bank
    files that the user or an installer drops into the "autoload" folder of the data folder
    are imported into the store when an instance starts. Files are neither moved nor deleted.

    Each file is handled once: imported, or refused and reported, and then remembered by its
    name, size and modification time (AutoloadRecord), whatever bank name it holds. A file
    is not imported either while a bank has its name without the extension. The loading of
    all processes on one data folder runs one at a time, under a lock on the folder, so two
    hosts starting together import a file once.
*/
class IAutoloaderSupport
{
public:
    /** What became of one bank file. */
    enum class ImportResult
    {
        imported,
        /** The file cannot be read as a bank file; the user has been told. */
        refused,
        /** The file reads well but the store could not take it (a full disk): it is tried
            again at the next start. */
        notStored
    };

    virtual ~IAutoloaderSupport() = default;

    /** True when the store has a bank with exactly this name. */
    virtual bool bankExists (const std::string& name) = 0;
    /** Imports the bank file, open for reading, into the store. */
    virtual ImportResult importBank (CCPFileIO& file) = 0;
    /** The data folder's "autoload" folder. */
    virtual juce::File getAutoloadFolder() = 0;
    virtual ProductPaths* getProductPaths() = 0;
    /** Tells the user that a bank file was refused, and why: in the log always, in a box
        where one can be shown safely. */
    virtual void reportRefusedBankFile (const juce::String& why) = 0;

    /**
        Imports the bank files of the autoload folder (regular files with the product's
        bank-file extension, not in sub-folders, in the order of their names) that were not
        handled before and whose name without extension names no bank. A missing folder does
        nothing; a folder held by another process for longer than anyone imports is left for
        the next start.
    */
    void autoloadBanks();
};

/**
    The autoload folder's files that were handled, each known by its name, size and
    modification time, kept in the data folder's file autoloadRecordName: one line per file,
    the size, the time in nanoseconds and the name, in which the bytes that are no bytes of
    the store's words ('!' to 'z') and "%" are written as "%" and two hexadecimal digits.
*/
class AutoloadRecord
{
public:
    struct File
    {
        std::string name;
        long long size = 0;
        long long modified = 0;

        bool operator== (const File& other) const noexcept
        {
            return name == other.name && size == other.size && modified == other.modified;
        }
    };

    /** Reads the record from the data folder; an unreadable one holds nothing. */
    void read (CCPFileIO& io);
    /** Writes the record, for the files still present only: 0 or the file layer's code. */
    int write (CCPFileIO& io, const std::vector<File>& present) const;

    bool contains (const File& file) const;
    void add (const File& file);

private:
    std::vector<File> files;
};

/**
    The import loop of the automatic loading: imports the files of the autoload folder (store
    path folder) that the record does not hold and whose name names no bank, and adds each
    one imported or refused to the record. Run directly on the thread that scans; it starts
    no thread of its own.
*/
class BankAutoLoader
{
public:
    BankAutoLoader (IAutoloaderSupport& support, juce::String folder, std::vector<AutoloadRecord::File> files,
                    AutoloadRecord& record);

    void run();

private:
    IAutoloaderSupport& support;
    juce::String folder;
    std::vector<AutoloadRecord::File> files;
    AutoloadRecord& record;
};

} // namespace vornix
