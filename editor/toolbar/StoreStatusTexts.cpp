#include "StoreStatusTexts.h"

#include "OwnFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace vornix {

namespace {

struct StatusText
{
    StoreStatus status;
    const char* text;
};

/** One text for each failure: the user learns from it what to do next. */
constexpr StatusText kStatusTexts[] = {
    { StoreStatus::missing, "\"%s\" is not in the library: nothing was changed." },
    { StoreStatus::filesFailed, "The library's files for \"%s\" could not be written: the disk may be full, or the data folder read-only." },
    { StoreStatus::gone, "\"%s\" is no longer in the library: another program may have deleted or renamed it." },
    { StoreStatus::nameTaken, "This name is already taken. Please choose another one." },
    { StoreStatus::full, "The library cannot hold another entry there: nothing was added." },
    { StoreStatus::busy, "The preset library is busy in another program: nothing was changed. Please try again in a moment." },
    { StoreStatus::changed, "Another program changed the library meanwhile: nothing was changed. Please choose again." },
    { StoreStatus::entryKept, "\"%s\" is the last of its kind now (another program deleted the others), and the library keeps "
                              "one: nothing was deleted." },
};

//==============================================================================
// Bank files

/** The system's refusals to store a file, in plain words, by their errno values. */
struct Refusal
{
    int errors[3];
    const char* words;
};

constexpr Refusal kRefusals[] = {
    { { EROFS }, "The disk is read-only" },
    { { ENOSPC, EDQUOT, EFBIG }, "The disk is full" },
    { { EACCES, EPERM }, "You are not allowed to write there" },
};

/** What each bank-file command says of itself: its box's title, what did not happen (a
    format naming the file or folder concerned) and what that leaves. */
struct CommandWords
{
    const char* title;
    /** %s: what was exported, its name, the file; for an import, the store's folder. */
    const char* notDone;
    const char* outcome;
};

constexpr CommandWords kImportWords { "Import failed", "The bank file was not imported into the preset library in\n%s",
                                      "Nothing was imported." };
constexpr CommandWords kExportWords { "Export failed", "The %s \"%s\" was not exported to\n%s",
                                      "Nothing was written: a file that stood there is kept as it was." };

/** An import's file that could not be opened; %s: the file, then the system's words. */
constexpr char kNotRead[] = "The bank file\n%s\ncould not be read (%s).";

/** The reasons that the store gives, by its answer, where the system gave none. */
constexpr StatusText kStoreReasons[] = {
    { StoreStatus::busy, "The preset library is busy in another program (an import or a repair there can take a while): "
                         "please try again in a moment." },
    { StoreStatus::full, "The library holds as many banks as it can." },
    { StoreStatus::missing, "The preset library cannot be reached." },
};

/** What an export cannot carry, and why it wrote nothing. */
constexpr char kNotCarried[] = "A bank file could not carry it back into a library: it holds a bank without sub-banks, a "
                               "sub-bank without presets, or a preset whose parameters exceed what a preset holds.";

/** The library's own files, for an export (read) and an import (written), where the system
    gave no reason. */
constexpr char kStoreNotRead[] = "The library's files of \"%s\" could not be read.";
constexpr char kStoreNotWritten[] = "The library's files could not be written.";

/** What an export of each kind calls what it writes. */
constexpr const char* kExportedLevels[] = { "bank", "sub-bank", "preset" };

/** format with each %s given its value, in order. */
juce::String fill (const char* format, std::initializer_list<juce::String> values)
{
    juce::String text (format);
    int from = 0;

    for (const auto& value : values)
    {
        const int at = text.indexOf (from, "%s");

        if (at < 0)
            break;

        text = text.replaceSection (at, 2, value);
        from = at + value.length();
    }

    return text;
}

juce::String systemWords (int error)
{
    return juce::String::fromUTF8 (os::describeSystemError (error).c_str());
}

/** The system's refusal to store a file in plain words, with its own. */
juce::String refusalWords (int error)
{
    for (const Refusal& refusal : kRefusals)
        for (const int e : refusal.errors)
            if (e != 0 && e == error)
                return juce::String (refusal.words) + " (" + systemWords (error) + ").";

    return "The system says: " + systemWords (error) + ".";
}

/** Why the command did nothing, as the system or the store said it. */
juce::String reasonOf (const BankFileResult& result, bool exporting, const std::string& name)
{
    if (result.file == BankFileStatus::notCarried)
        return kNotCarried;

    if (result.error != 0)
        return refusalWords (result.error);

    if (result.store == StoreStatus::filesFailed)
        return exporting ? fill (kStoreNotRead, { juce::String::fromUTF8 (name.c_str()) }) : juce::String (kStoreNotWritten);

    for (const StatusText& reason : kStoreReasons)
        if (reason.status == result.store)
            return reason.text;

    if (const char* text = storeStatusText (result.store))
        return withName (text, name);

    // A file that failed without the system's word.
    return refusalWords (EIO);
}

} // namespace

const char* storeStatusText (StoreStatus status) noexcept
{
    for (const StatusText& row : kStatusTexts)
        if (row.status == status)
            return row.text;
    return nullptr;
}

juce::String withName (const char* format, const std::string& name)
{
    std::vector<char> text (std::strlen (format) + name.size() + 1);
    std::snprintf (text.data(), text.size(), format, name.c_str());
    return juce::String::fromUTF8 (text.data());
}

BoxWords bankFileFailureWords (const BankFileResult& result, std::optional<bankFile::Kind> exported, const std::string& name)
{
    if (result.succeeded())
        return {};

    if (result.file == BankFileStatus::refused)
        return { bankFile::refusedTitle, bankFile::refusedMessage };

    const auto concerned = result.concerned.getFullPathName();

    if (exported)
        return { kExportWords.title,
                 fill (kExportWords.notDone, { kExportedLevels[*exported], juce::String::fromUTF8 (name.c_str()), concerned }) + "\n\n"
                     + reasonOf (result, true, name) + " " + kExportWords.outcome };

    if (result.file == BankFileStatus::notRead)
        return { kImportWords.title, fill (kNotRead, { concerned, systemWords (result.error) }) + " " + kImportWords.outcome };

    return { kImportWords.title,
             fill (kImportWords.notDone, { concerned }) + "\n\n" + reasonOf (result, false, name) + " " + kImportWords.outcome };
}

} // namespace vornix
