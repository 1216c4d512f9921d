#pragma once

#include <stdexcept>

namespace Quarvel {

/** The adapter's own exception: a failure that the render callback catches, logs and
    survives, leaving the remaining instances of that call unrendered. */
class CException : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace Quarvel

/**
    The render callback: renders one block for each instance, in the order given.

    An instance with the master bypass on passes its stereo input to its stereo output; one
    whose state is being restored outputs silence; one with a plug-in has it render the
    block. The auxiliary stems, which the plug-in never writes, are cleared in all three
    cases. An instance without plug-in (or without private data) is left as the host gave
    it. Nothing here allocates, locks or writes a log entry that is not configured.
*/
void Ponteva_AlgorithmProcessFunction (void* const instancesBegin[], const void* instancesEnd);
