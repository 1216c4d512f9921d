#pragma once

#include "support/MachineNeeds.h"

#include <juce_core/juce_core.h>

#include <string>

namespace vornix::test {

/**
    Debian's DAW as the machine has it (the Debian package ardour): the folder of its own
    programs and libraries, where the build found its VST 2 scanner (not on the PATH), holds
    the DAW itself and its Lua session tool beside the scanner. Both hosts' tests need the
    package, checked here alone.
*/
struct ArdourInstallation
{
    /** Empty when the DAW is installed; else that it is not, for VORNIX_NEEDS_FROM_MACHINE
        (support/MachineNeeds.h): CI's machine has it. */
    std::string whyNot() const
    {
        if (scanner.existsAsFile() && program.existsAsFile() && luaSession.existsAsFile())
            return {};
        return notInstalled ("Ardour", "ardour");
    }

    /** The VST 2 scanner, a program of its own that the DAW runs on each plug-in file. */
    const juce::File scanner { VORNIX_ARDOUR_VST_SCANNER };
    /** The DAW's programs and libraries. */
    const juce::File folder = scanner.getParentDirectory();
    /** The DAW itself, started without its start script (the tests set its environment). */
    const juce::File program = folder.isDirectory() ? folder.findChildFiles (juce::File::findFiles, false, "ardour-*~*").getFirst() : juce::File();
    /** The tool that runs a Lua script on a session without the DAW's windows. */
    const juce::File luaSession = folder.getChildFile ("luasession");
};

} // namespace vornix::test
