#pragma once

#include <juce_core/juce_core.h>

namespace standalone {

/** The kinds of diagnostic line. */
namespace logKinds {

inline constexpr int info = 0;
inline constexpr int warning = 1;
inline constexpr int error = 2;

} // namespace logKinds

/** Writes one diagnostic line through JUCE's logger, which the program leaves to the
    debugger output (standard error here): the kind's prefix ("info: ", "warning: ", "error: ",
    "unknown: " for any other kind), then "[context] " and the message. Nothing goes to a file. */
void logMessage (int kind, const juce::String& context, const juce::String& message);

} // namespace standalone
