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

    A command that the user gave (a save, an export) tells its own failures, every time, in
    its own answer: while it runs, a Scope on its thread takes the failures reported there.
    They are logged as any other, but recorded for the command instead of shown in the box,
    which stays for the writes that no command of the user's encloses (the store's own, the
    settings') and for a failure that the command did not tell.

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

    /** One failure: the file or folder that could not be written and why (an errno value). */
    struct Failure
    {
        std::string path;
        int error = 0;
    };

    /**
        The failures of one command of the user's, on the thread that made the object, for
        as long as it lives: each failure reported to the notice on that thread is logged
        and recorded here, and shows no box. The command tells the first in its answer
        (take); one that it does not tell goes on as the scope ends, to the scope that
        encloses it or, when none does, to the box. Scopes nest: the innermost one records. Made and destroyed on one
        thread, in reverse order of making.
    */
    class Scope
    {
    public:
        explicit Scope (WriteFailureNotice& notice) noexcept;
        ~Scope();

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;

        /** True once a failure was recorded. */
        bool hasFailed() const noexcept { return first.error != 0; }
        /** The first failure recorded (an error of 0 while none was). */
        const Failure& getFirstFailure() const noexcept { return first; }
        /** The first failure recorded, which the command tells from now on. */
        const Failure& take() noexcept
        {
            told = true;
            return first;
        }

    private:
        friend class WriteFailureNotice;

        WriteFailureNotice& notice;
        Scope* const outer;
        Failure first;
        bool told = false;
    };

    WriteFailureNotice (Log log, ShowBox showBox);

    /** Logs "<what> <path> (<reason>)" (what says what failed: "could not save"); then
        records it in the innermost Scope of this thread or, when none encloses it, shows
        the box for path's folder the first time. */
    void report (const std::string& what, const std::string& path, int error);

    /** True once the box was shown (or handed to be shown). */
    bool hasShownBox() const noexcept { return shown.load (std::memory_order_acquire); }

    /** The log line of a failure. */
    static std::string describe (const std::string& what, const std::string& path, int error);

private:
    /** Records the failure in the innermost Scope of this thread, or shows the box. */
    void record (const Failure& failure);

    const Log log;
    const ShowBox showBox;
    std::atomic<bool> shown { false };
};

} // namespace vornix::os
