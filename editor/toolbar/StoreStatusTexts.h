#pragma once

#include "BankFile.h"
#include "BankFileResult.h"
#include "StoreStatus.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace vornix {

/** Why a command on the preset library did nothing, or not all it should, as the toolbar
    tells the user what the store answered: a format whose %s is the name of what the
    command acted on. Null for ok, which needs no word. */
const char* storeStatusText (StoreStatus status) noexcept;

/** A box's text: format with the name for its %s. */
juce::String withName (const char* format, const std::string& name);

/** What a box says: its title and its message. */
struct BoxWords
{
    juce::String title;
    juce::String message;
};

/**
    What the toolbar says of a bank-file command that did not do what it says: an import
    (exported empty), or an export of that kind of the entry called name. The box names the
    file or folder concerned and says why in plain words (a read-only or full disk, a
    folder not allowed, the library busy in another program), with the system's own words;
    a file refused is told in the words the user has always read. Empty for a result that
    succeeded.
*/
BoxWords bankFileFailureWords (const BankFileResult& result, std::optional<bankFile::Kind> exported, const std::string& name);

} // namespace vornix
