#pragma once

#include "WriteFailureNotice.h"

#include <juce_core/juce_core.h>

namespace vornix {

/**
    The plug-in's notice of its own files that could not be written (os::WriteFailureNotice):
    each failure is a line in JUCE's log naming the file and the system's reason, and the
    first of the process's session that no command of the user's encloses
    (UserCommandFailures) is told in the product's warning box (showWarningBox), on the
    plug-in's message thread, titled "Cannot save: " and the reason, naming the folder. Made
    on first use and kept for the process. Any thread but the audio thread, which writes no
    file.
*/
os::WriteFailureNotice& getWriteFailureNotice();

/** getWriteFailureNotice().report for a file: what says what failed ("Cannot save
    preferences file"), error why (an errno value). */
void reportWriteFailure (const juce::String& what, const juce::File& file, int error);

/** The write failures of a command that the user gave, for as long as it runs on this
    thread: logged, and recorded here for the command to tell, instead of the first
    failure's box (see os::WriteFailureNotice::Scope). */
class UserCommandFailures : public os::WriteFailureNotice::Scope
{
public:
    UserCommandFailures() : Scope (getWriteFailureNotice()) {}
};

} // namespace vornix
