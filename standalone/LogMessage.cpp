/*
 * Builds a diagnostic line from its kind, context and message and hands it to JUCE's logger in one
 * call.
 */
#include "LogMessage.h"

namespace standalone {

namespace {

const char* kindPrefix (int kind) noexcept
{
    switch (kind)
    {
        case logKinds::info:    return "info: ";
        case logKinds::warning: return "warning: ";
        case logKinds::error:   return "error: ";
        default:                return "unknown: ";
    }
}

} // namespace

void logMessage (int kind, const juce::String& context, const juce::String& message)
{
    // The bracketed part is a juce::String, so the prefix joins by string concatenation.
    juce::Logger::writeToLog (kindPrefix (kind) + ("[" + context + "] ") + message);
}

} // namespace standalone
