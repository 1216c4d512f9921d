#include "WriteFailureNotice.h"

#include "OwnFiles.h"

#include <cerrno>
#include <utility>

namespace vornix::os {

namespace {

std::string folderOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? std::string (".") : slash == 0 ? std::string ("/") : path.substr (0, slash);
}

/** The innermost scope of this thread, of whichever notice. */
thread_local WriteFailureNotice::Scope* innermostScope = nullptr;

} // namespace

WriteFailureNotice::Scope::Scope (WriteFailureNotice& owner) noexcept
    : notice (owner), outer (innermostScope)
{
    innermostScope = this;
}

WriteFailureNotice::Scope::~Scope()
{
    innermostScope = outer;

    // Not told with the command's answer, the failure is not lost.
    if (hasFailed() && ! told)
        notice.record (first);
}

WriteFailureNotice::WriteFailureNotice (Log logLine, ShowBox show)
    : log (std::move (logLine)), showBox (std::move (show))
{
}

void WriteFailureNotice::report (const std::string& what, const std::string& path, int error)
{
    if (log)
        log (describe (what, path, error));

    // A failure without the system's word is a failure all the same.
    record ({ path, error != 0 ? error : EIO });
}

void WriteFailureNotice::record (const Failure& failure)
{
    for (Scope* scope = innermostScope; scope != nullptr; scope = scope->outer)
    {
        if (&scope->notice != this)
            continue;

        if (! scope->hasFailed())
            scope->first = failure;

        return;
    }

    if (! shown.exchange (true, std::memory_order_acq_rel) && showBox)
        showBox (folderOf (failure.path), failure.error);
}

std::string WriteFailureNotice::describe (const std::string& what, const std::string& path, int error)
{
    return what + " " + path + " (" + describeSystemError (error) + ")";
}

} // namespace vornix::os
