#pragma once

#include "WriteFailureNotice.h"

#include <juce_core/juce_core.h>

namespace vornix {

/**
    The plug-in's notice of its own files that could not be written (os::WriteFailureNotice):
    each failure is a line in JUCE's log naming the file and the system's reason, and the
    first of the process's session is told in the product's warning box (showWarningBox),
    on the plug-in's message thread, titled "Cannot save: " and the reason, naming the
    folder. Made on first use and
    kept for the process. Any thread but the audio thread, which writes no file.
*/
os::WriteFailureNotice& getWriteFailureNotice();

/** getWriteFailureNotice().report for a file: what says what failed ("Cannot save
    preferences file"), error why (an errno value). */
void reportWriteFailure (const juce::String& what, const juce::File& file, int error);

} // namespace vornix
