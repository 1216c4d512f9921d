#pragma once

#include <atomic>
#include <functional>
#include <string>

namespace vornix::os {

/**
    How a program tells that a file of its own could not be written: every failure is one
    log line naming the file and the system's reason, and the first of a session is also
    told to the user in a box naming the folder and the reason ("Read-only file system"),
    so that an edit that cannot be stored is never lost in silence. Nothing else changes:
    the program plays on with what it holds in memory.

    The program gives how a line is logged and how its box is shown; showing must be safe
    from any thread that writes files (it posts the box to the message thread, where a
    window can show one). Any thread may report.
*/
class WriteFailureNotice
{
public:
    using Log = std::function<void (const std::string& line)>;
    /** Shows the box for a failure in folder, for error (an errno value). */
    using ShowBox = std::function<void (const std::string& folder, int error)>;

    WriteFailureNotice (Log log, ShowBox showBox);

    /** Logs "<what> <path> (<reason>)" (what says what failed: "could not save") and, the
        first time, shows the box for path's folder. */
    void report (const std::string& what, const std::string& path, int error);

    /** True once the box was shown (or handed to be shown). */
    bool hasShownBox() const noexcept { return shown.load (std::memory_order_acquire); }

    /** The log line of a failure. */
    static std::string describe (const std::string& what, const std::string& path, int error);

private:
    const Log log;
    const ShowBox showBox;
    std::atomic<bool> shown { false };
};

} // namespace vornix::os
