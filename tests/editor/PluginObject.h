#pragma once

namespace vornix::test {

/** Writes a parameter through the plug-in's own object behind a host's AEffect (its
    setParameterAutomated), as the editor's toolbar does: any index, the editor's own among
    them, which no host can reach. */
void setParameterThroughPlugin (void* effect, int index, float value);

/** Reads a parameter through the plug-in's own object (its getParameter): any index, the
    cable parameters among them, which no host can read. */
float getParameterThroughPlugin (void* effect, int index);

} // namespace vornix::test
