#pragma once

#include <vector>

namespace vornix::test {

/** Writes a parameter through the plug-in's own object behind a host's AEffect (its
    setParameterAutomated), as the editor's toolbar does: any index, the editor's own among
    them, which no host can reach. */
void setParameterThroughPlugin (void* effect, int index, float value);

/** Reads a parameter through the plug-in's own object (its getParameter): any index, the
    cable parameters among them, which no host can read. */
float getParameterThroughPlugin (void* effect, int index);

/** A tracking curve (0 to 3) as a host reads it, from the plug-in's state: the program
    chunk (effGetChunk). Empty when the plug-in hands no chunk of the program's size. */
std::vector<float> getCurveThroughChunk (void* effect, int curve);

} // namespace vornix::test
