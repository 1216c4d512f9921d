#include "WriteFailureNotice.h"

#include "OwnFiles.h"

#include <utility>

namespace vornix::os {

namespace {

std::string folderOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? std::string (".") : slash == 0 ? std::string ("/") : path.substr (0, slash);
}

} // namespace

WriteFailureNotice::WriteFailureNotice (Log logLine, ShowBox show)
    : log (std::move (logLine)), showBox (std::move (show))
{
}

void WriteFailureNotice::report (const std::string& what, const std::string& path, int error)
{
    if (log)
        log (describe (what, path, error));

    if (! shown.exchange (true, std::memory_order_acq_rel) && showBox)
        showBox (folderOf (path), error);
}

std::string WriteFailureNotice::describe (const std::string& what, const std::string& path, int error)
{
    return what + " " + path + " (" + describeSystemError (error) + ")";
}

} // namespace vornix::os
