/*
 * Passes failed writes on to the log and the warning box, and looks errno values up in the refusal
 * table.
 */
#include "WriteFailures.h"

#include "BankFileDialogs.h"

#include "OwnFiles.h"

namespace vornix {

os::WriteFailureNotice& getWriteFailureNotice()
{
    // The first call constructs it, and C++ makes other threads that arrive meanwhile wait until
    // it is complete.
    static os::WriteFailureNotice notice (
        [] (const std::string& line) { juce::Logger::writeToLog (juce::String::fromUTF8 (line.c_str())); },
        [] (const std::string& folder, int error) {
            const auto reason = juce::String::fromUTF8 (os::describeSystemError (error).c_str());
            showWarningBox ("Cannot save: " + reason,
                            "Changes could not be saved in the folder\n" + juce::String::fromUTF8 (folder.c_str()) + "\n(" + reason
                                + ").\n\nThe instrument plays on, but what cannot be saved (presets, MIDI maps, preferences) is lost when it "
                                  "closes.");
        });
    return notice;
}

void reportWriteFailure (const juce::String& what, const juce::File& file, int error)
{
    getWriteFailureNotice().report (what.toStdString(), file.getFullPathName().toStdString(), error);
}

const char* refusalWords (int error) noexcept
{
    // A row with fewer than three errors is filled up with zeros, so without the test for 0 an
    // error of 0 would match the read-only row.
    for (const StorageRefusal& refusal : storageRefusals)
        for (const int e : refusal.errors)
            if (e != 0 && e == error)
                return refusal.words;

    return nullptr;
}

} // namespace vornix
