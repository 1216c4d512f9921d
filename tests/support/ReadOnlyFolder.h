#pragma once

#include "ChildProcess.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace vornix::test {

/**
    The command that runs `program` with `folder` read-only for it alone, as a read-only disk
    or a folder of another user would be: in a mount namespace of its own (unshare), the
    folder is bind-mounted onto itself and made read-only. A test that runs as root (CI
    does) cannot be kept from writing by a file mode; a read-only mount stops root too.
*/
inline std::vector<std::string> withReadOnlyFolder (const juce::File& folder, const std::vector<std::string>& program)
{
    std::vector<std::string> command { "/usr/bin/unshare", "--mount",  "--propagation", "private", "/bin/sh", "-c",
                                       "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"", "sh",
                                       folder.getFullPathName().toStdString() };
    command.insert (command.end(), program.begin(), program.end());
    return command;
}

/** Empty when this machine lets a test make a folder read-only for a program of its own
    (withReadOnlyFolder); else what the system said, for VORNIX_NEEDS_FROM_MACHINE
    (MachineNeeds.h): CI's machine always does. */
inline std::string whyNoReadOnlyFolder (const juce::File& folder)
{
    const auto log = folder.getSiblingFile (folder.getFileName() + "-probe.log");
    ChildProcess probe (withReadOnlyFolder (folder, { "/bin/sh", "-c", "test ! -w \"$0\"", folder.getFullPathName().toStdString() }), {}, log);
    const auto status = probe.waitForExit (20000);
    const auto said = log.loadFileAsString().trim().toStdString();
    log.deleteFile();

    if (status == 0)
        return {};

    return "the folder cannot be made read-only in a mount namespace of the test's own (status "
           + (status ? std::to_string (*status) : std::string ("none")) + "): " + said;
}

} // namespace vornix::test
