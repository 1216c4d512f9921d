/*
 * Prepares log entries and manages the log's settings, output and lifetime. An entry borrows the
 * line builder of its ring, or makes its own when that one is taken or there is no ring. LoadConf
 * works under a mutex: it reads a configuration, publishes the thresholds through an atomic
 * pointer and then tries to open the output file, while IsEnabled reads the published table
 * without a lock. The constructor starts the log's thread before it loads the first configuration,
 * and the destructor stops it before the output file is closed.
 */
#include "Log.h"

#include "Configuration.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace Quarvel {

namespace {

long currentThreadId() noexcept
{
    // The system call runs once per thread; later entries of that thread read the stored id.
    thread_local const long id = static_cast<long> (::syscall (SYS_gettid));
    return id;
}

} // namespace

// The in-use flag covers an entry that begins while another on the same ring is still being built,
// for example when an argument being logged writes an entry itself. The second one then gets its
// own builder and leaves the first one's text alone.
CLog::Entry::Entry (CLog& log, std::string_view category, LogLevel level)
{
    const int ring = log.FindRing();

    if (ring >= 0 && ! log.buildersInUse[ring])
    {
        auto& shared = log.builders[ring];
        // The ring's builder is made on first use and kept, so later entries on that ring need no
        // new one.
        if (shared == nullptr)
            shared = std::make_unique<LogLineBuilder>();

        inUse = &log.buildersInUse[ring];
        *inUse = true;
        builder = shared.get();
    }
    else
    {
        own = std::make_unique<LogLineBuilder>();
        builder = own.get();
    }

    builder->Begin (log.ElapsedMilliseconds(), currentThreadId(), category, level);
}

CLog::Entry::~Entry()
{
    // The pointer is null when the entry used its own builder, and then there is no flag to give
    // back.
    if (inUse != nullptr)
        *inUse = false;
}

// The two texts are joined without a separator, so PROGRAM_DATA_FOLDER has to end with a slash.
CLog::CLog()
    : CLog (std::string (PROGRAM_DATA_FOLDER) + "log.conf")
{
}

CLog::CLog (const std::string& firstConfiguration)
    : start (std::chrono::system_clock::now())
{
    // Inside a host's process the log keeps quiet until a configuration asks for it.
    SetMessagesShown (std::ifstream (firstConfiguration).is_open());
    Report ("#### Log engine initialization.");
    StartThread();
    LoadConf (firstConfiguration);
}

CLog::~CLog()
{
    // The thread goes first, so it can no longer be using the output when the descriptor is closed
    // below.
    StopThread();
    Report ("#### Log engine destruction.");

    if (outputFile >= 0)
    {
        // Output returns to standard output before the close; otherwise the log would keep a
        // descriptor number that the process may soon reuse for another file.
        SetOutput (STDOUT_FILENO);
        ::close (outputFile);
    }
}

void CLog::LoadConf (const std::string& path)
{
    std::lock_guard<std::mutex> lock (configurationMutex);
    LogConfiguration read;
    // The output name is carried over, so a configuration that names none keeps the earlier one.
    // Thresholds are not carried over: they start from the defaults of LogConfiguration.
    read.outputFile = outputSetting;

    if (path.empty())
    {
        Report ("#### Log conf file empty.");
    }
    else
    {
        std::ifstream in (path);

        // A readable configuration turns messages on; a missing one leaves that setting as it was.
        if (in.is_open())
            SetMessagesShown (true);

        Report ("## Config File : " + path);

        if (in.is_open())
        {
            Report ("###################### \n## Log Conf parsing ## \n###################### ");
            ReadConfFile (in, read, [this] (const std::string& line) { Report (line); });
            Report ("###################### ");
        }
        else
        {
            Report ("Conf file " + path + " not found.");
        }
    }

    // Readers keep the table they hold; an unchanged table is not swapped at all, so reading
    // the same configuration again never grows the kept ones.
    const LogThresholds* current = thresholds.load (std::memory_order_acquire);
    if (current == nullptr || *current != read.thresholds)
    {
        // The list takes ownership before the pointer is published, and earlier tables stay in it,
        // so a reader in the middle of a lookup never holds a freed one. The release store pairs
        // with the acquire load in IsEnabled.
        tables.push_back (std::make_unique<const LogThresholds> (std::move (read.thresholds)));
        thresholds.store (tables.back().get(), std::memory_order_release);
    }

    outputSetting = read.outputFile;
    OpenOutputFile();
}

// Runs under the mutex that LoadConf holds. The file is opened for appending with access for its
// owner alone (0600), and O_NOFOLLOW makes the open fail when the final name is a symbolic link.
void CLog::OpenOutputFile()
{
    std::string target = outputSetting;

    if (! outputSetting.empty())
    {
        if (! IsBareFileName (outputSetting))
        {
            Report ("## OutputFile refused, a bare file name is needed : " + outputSetting);
            // An empty target skips the open below, so a refused name ends in the same "not open"
            // report as a missing one.
            target.clear();
        }
        else
        {
            // The stamp comes from the log's start, not from the current time, so reading the same
            // setting again leads to the same file name.
            const std::time_t started = std::chrono::system_clock::to_time_t (start);
            std::tm local {};
            ::localtime_r (&started, &local);

            std::string folder;
            GetKnownFolderPath (KnownFolder::UserLogs, folder);
            target = folder + "/" + outputSetting + "_" + FormatLogTimeStamp (local);
            Report ("## Final Output File : " + target);

            std::error_code error;
            // create_directories returns true when it made the folder, so owner-only permissions
            // are set on a new folder and an existing one keeps its own. Errors go to the error
            // code and do not throw; a failure shows when the open fails.
            if (std::filesystem::create_directories (folder, error))
                std::filesystem::permissions (folder, std::filesystem::perms::owner_all, error);
        }
    }

    // Once a file is open the log keeps it: a later configuration cannot move it.
    const int fd = outputFile < 0 && ! target.empty()
                       ? ::open (target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600)
                       : -1;

    // Also reached when no file is configured or one is open already; the output in use then stays
    // as it is.
    if (fd < 0)
    {
        Report ("#### Output file not open (" + target + ")");
        return;
    }

    outputFile = fd;
    SetOutput (fd);
    Report ("#### Stdout redirected to file " + target);
}

bool CLog::IsEnabled (std::string_view category, LogLevel level) const noexcept
{
    const LogThresholds* table = thresholds.load (std::memory_order_acquire);

    if (table == nullptr)
        return false;

    const auto found = table->find (category);
    // A category that the table does not list is off at every level. A listed one passes levels
    // equal to or above its threshold.
    return found != table->end() && found->second <= level;
}

int CLog::ElapsedMilliseconds() const noexcept
{
    const auto elapsed = std::chrono::system_clock::now() - start;
    return static_cast<int> (std::chrono::duration_cast<std::chrono::milliseconds> (elapsed).count());
}

// The category's thresholds choose the outcome: with Except enabled the failure is thrown,
// otherwise the result tells whether Assert is enabled. The log's thread is stopped before either.
bool CLog::AssertFailed (std::string_view category, const char* expression)
{
    StopThread();

    if (IsEnabled (category, LogLevel::Except))
        throw std::logic_error (expression);

    return IsEnabled (category, LogLevel::Assert);
}

} // namespace Quarvel
