#include "Log.h"

#include "Configuration.h"

#include "OwnFileLimits.h"
#include "OwnFiles.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace Quarvel {

namespace {

long currentThreadId() noexcept
{
    thread_local const long id = static_cast<long> (::syscall (SYS_gettid));
    return id;
}

} // namespace

CLog::Entry::Entry (CLog& log, std::string_view category, LogLevel level)
{
    const int ring = log.FindRing();

    if (ring >= 0 && ! log.buildersInUse[ring])
    {
        auto& shared = log.builders[ring];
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
    if (inUse != nullptr)
        *inUse = false;
}

CLog::CLog()
    : CLog (std::string (PROGRAM_DATA_FOLDER) + "log.conf")
{
}

CLog::CLog (const std::string& firstConfiguration)
    : start (std::chrono::system_clock::now())
{
    // Inside a host's process the log keeps quiet until a configuration asks for it.
    SetMessagesShown (false);
    StartThread();
    LoadConf (firstConfiguration);
}

CLog::~CLog()
{
    StopThread();
    Report ("#### Log engine destruction.");

    if (outputFile >= 0)
    {
        SetOutput (kNoOutput);
        ::close (outputFile);
    }
}

void CLog::LoadConf (const std::string& path)
{
    std::lock_guard<std::mutex> lock (configurationMutex);
    LogConfiguration read;
    read.outputFile = outputSetting;

    if (path.empty())
    {
        Report ("#### Log conf file empty.");
    }
    else
    {
        // One of the product's own files: never a link, FIFO or device, and no larger than
        // any configuration is; anything else is not read, and nothing is configured by it.
        const std::string folder = GetParentFolder (path);
        std::string text;
        const auto status = vornix::os::readOwnFile (folder.empty() ? "." : folder, GetFileName (path),
                                                     vornix::os::ownFileLimits::logConfiguration, text);

        if (status == vornix::os::OwnFileStatus::read)
            SetMessagesShown (true);

        Report ("## Config File : " + path);

        if (status == vornix::os::OwnFileStatus::read)
        {
            std::istringstream in (text);
            Report ("###################### \n## Log Conf parsing ## \n###################### ");
            ReadConfFile (in, read, [this] (const std::string& line) { Report (line); });
            Report ("###################### ");
        }
        else if (status == vornix::os::OwnFileStatus::missing)
        {
            Report ("Conf file " + path + " not found.");
        }
        else
        {
            Report ("Conf file " + path + " not read: "
                    + vornix::os::describeOwnFileStatus (status, vornix::os::ownFileLimits::logConfiguration) + ".");
        }
    }

    // Readers keep the table they hold; an unchanged table is not swapped at all, so reading
    // the same configuration again never grows the kept ones.
    const LogThresholds* current = thresholds.load (std::memory_order_acquire);
    if (current == nullptr || *current != read.thresholds)
    {
        tables.push_back (std::make_unique<const LogThresholds> (std::move (read.thresholds)));
        thresholds.store (tables.back().get(), std::memory_order_release);
    }

    outputSetting = read.outputFile;
    OpenOutputFile();
}

void CLog::OpenOutputFile()
{
    std::string target = outputSetting;

    if (! outputSetting.empty())
    {
        if (! IsBareFileName (outputSetting))
        {
            Report ("## OutputFile refused, a bare file name is needed : " + outputSetting);
            target.clear();
        }
        else
        {
            const std::time_t started = std::chrono::system_clock::to_time_t (start);
            std::tm local {};
            ::localtime_r (&started, &local);

            std::string folder;
            GetKnownFolderPath (KnownFolder::UserLogs, folder);
            target = folder + "/" + outputSetting + "_" + FormatLogTimeStamp (local);
            Report ("## Final Output File : " + target);
        }
    }

    // Once a file is open the log keeps it: a later configuration cannot move it. The log
    // folder is made for the user alone, and neither it nor the file is followed through a
    // link: a link there would send the log wherever it points.
    int fd = -1;

    if (outputFile < 0 && ! target.empty())
    {
        const std::string logFolder = GetParentFolder (target);
        const std::string stateFolder = GetParentFolder (logFolder);
        std::error_code error;
        std::filesystem::create_directories (stateFolder, error);
        fd = vornix::os::openOwnFileForAppending (stateFolder, GetFileName (logFolder) + "/" + GetFileName (target), 0700, 0600);
    }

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
    return found != table->end() && found->second <= level;
}

int CLog::ElapsedMilliseconds() const noexcept
{
    const auto elapsed = std::chrono::system_clock::now() - start;
    return static_cast<int> (std::chrono::duration_cast<std::chrono::milliseconds> (elapsed).count());
}

bool CLog::AssertFailed (std::string_view category, const char* expression)
{
    StopThread();

    if (IsEnabled (category, LogLevel::Except))
        throw std::logic_error (expression);

    return IsEnabled (category, LogLevel::Assert);
}

} // namespace Quarvel
