#include "StoreStatusTexts.h"

#include "BankFile.h"
#include "WriteFailures.h"

#include "OwnFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    { StoreStatus::filesFailed, "The library's files for \"%s\" could not be written as they stood: another program may have "
                                "changed them meanwhile." },
    { StoreStatus::gone, "\"%s\" is no longer in the library: another program may have deleted or renamed it." },
    { StoreStatus::nameTaken, "This name is already taken. Please choose another one." },
    { StoreStatus::full, "The library cannot hold another entry there: nothing was added." },
    { StoreStatus::busy, "The preset library is busy in another program: nothing was changed. Please try again in a moment." },
    { StoreStatus::changed, "Another program changed the library meanwhile: nothing was changed. Please choose again." },
    { StoreStatus::entryKept, "\"%s\" is the last of its kind now (another program deleted the others), and the library keeps "
                              "one: nothing was deleted." },
    { StoreStatus::inTheWay, "Something that is no entry of the library stands where the new folder was to be made: nothing in it "
                             "was changed, and the library now shows what its folders hold." },
    { StoreStatus::partlyDone, "\"%s\" was changed only in part: a step failed, and what the steps before it changed could not be "
                               "undone. The library now shows what its folders hold." },
};

/** What each command says of itself: its box's title, what did not happen (where {name} is
    what it acted on and {where} the file or folder concerned) and what that leaves. */
struct CommandWords
{
    LibraryCommand command;
    const char* title;
    const char* notDone;
    const char* outcome;
};

constexpr CommandWords kCommandWords[] = {
    { LibraryCommand::save, "Unable to save", "\"{name}\" was not saved in\n{where}", nullptr },
    { LibraryCommand::newBank, "Unable to create the bank", "No bank was created in\n{where}", nullptr },
    { LibraryCommand::newSubBank, "Unable to create the sub-bank", "No sub-bank was created in \"{name}\", in\n{where}", nullptr },
    { LibraryCommand::newPreset, "Unable to create the preset", "No preset was created in \"{name}\", in\n{where}", nullptr },
    { LibraryCommand::rename, "Unable to rename", "\"{name}\" was not renamed in\n{where}", nullptr },
    { LibraryCommand::deleteEntry, "Unable to delete", "\"{name}\" was not deleted from\n{where}", nullptr },
    { LibraryCommand::importBank, "Import failed", "The bank file was not imported into the preset library in\n{where}",
      "Nothing was imported." },
    { LibraryCommand::exportBank, "Export failed", "The bank \"{name}\" was not exported to\n{where}", "Nothing was written." },
    { LibraryCommand::exportSubBank, "Export failed", "The sub-bank \"{name}\" was not exported to\n{where}", "Nothing was written." },
    { LibraryCommand::exportPreset, "Export failed", "The preset \"{name}\" was not exported to\n{where}", "Nothing was written." },
};

/** What a failed export leaves of the file that stood where it was to write. */
constexpr char kFileKept[] = "The file that stood there is kept as it was.";

/** What a command that failed part-way and could not undo its earlier steps (partlyDone)
    says in place of what was not done. */
constexpr char kChangedInPart[] = "\"{name}\" was changed only in part in\n{where}";
constexpr char kNotUndone[] = "What was changed before that step could not be undone: the library now shows what its folders hold.";

/** The folder that a failed creation made and could not remove again. */
constexpr char kFolderRemains[] = "Its folder could not be removed again and remains:\n{where}\nThe library shows it from its next start.";

/** What stood where a new entry's folder was to be made, or an imported bank's to go, and was
    left as it was. */
constexpr char kInTheWay[] = "{where}\nstands where the new folder was to be made and is no entry of the library: nothing in it was "
                             "changed, and the library now shows what its folders hold.";

/** An import's file that could not be opened. */
constexpr char kNotRead[] = "The bank file\n{where}\ncould not be read ({reason}).";

/** What an export met that no bank file carries back into a library, and why it wrote
    nothing: {entry} is the name of what it met, {limit} the kilobytes of one preset's
    parameters that a bank file carries at most. */
struct NotCarriedText
{
    bankFile::Uncarried::Level level;
    const char* text;
};

constexpr NotCarriedText kNotCarried[] = {
    { bankFile::Uncarried::bankWithoutSubBanks,
      "The bank \"{entry}\" holds no sub-banks, and a bank file carries a bank only with its sub-banks." },
    { bankFile::Uncarried::subBankWithoutPresets,
      "The sub-bank \"{entry}\" holds no presets, and a bank file carries a sub-bank only with its presets." },
    { bankFile::Uncarried::presetTooLarge,
      "The preset \"{entry}\" holds more parameters than a bank file carries: at most {limit} KB of one preset's parameters." },
};

/** The reasons that the store gives, by its answer, where the system gave none. */
constexpr StatusText kStoreReasons[] = {
    { StoreStatus::busy, "The preset library is busy in another program (an import or a repair there can take a while): "
                         "please try again in a moment." },
    { StoreStatus::full, "The library holds as many banks as it can." },
    { StoreStatus::missing, "The preset library cannot be reached." },
};

/** The library's own files, for an export (read) and the other commands (written), where
    the system gave no reason. */
constexpr char kStoreNotRead[] = "The library's files of \"{name}\" could not be read.";
constexpr char kStoreNotWritten[] = "The library's files could not be written.";

const CommandWords& wordsOf (LibraryCommand command) noexcept
{
    for (const CommandWords& words : kCommandWords)
        if (words.command == command)
            return words;
    return kCommandWords[0];
}

bool isExport (LibraryCommand command)
{
    return command == LibraryCommand::exportBank || command == LibraryCommand::exportSubBank || command == LibraryCommand::exportPreset;
}

/** format with {name}, {where} and {reason} given their values. */
juce::String fill (const char* format, const juce::String& name, const juce::String& where, const juce::String& reason = {})
{
    return juce::String (format).replace ("{name}", name).replace ("{where}", where).replace ("{reason}", reason);
}

juce::String systemWords (int error)
{
    return juce::String::fromUTF8 (os::describeSystemError (error).c_str());
}

/** The system's refusal to store a file in plain words, with its own. */
juce::String refusalOf (int error)
{
    if (const char* words = refusalWords (error))
        return juce::String (words) + " (" + systemWords (error) + ").";

    return "The system says: " + systemWords (error) + ".";
}

/** Why the command did nothing, as the system or the store said it. */
juce::String reasonOf (LibraryCommand command, const CommandResult& result, const juce::String& name)
{
    if (result.file == BankFileStatus::notCarried)
        for (const NotCarriedText& notCarried : kNotCarried)
            if (notCarried.level == result.uncarried.level)
                return juce::String (notCarried.text)
                    .replace ("{entry}", juce::String::fromUTF8 (result.uncarried.name.c_str()))
                    .replace ("{limit}", juce::String (bankFile::maxParameterText / 1024));

    if (result.store == StoreStatus::inTheWay && result.standing != juce::File())
        return fill (kInTheWay, name, result.standing.getFullPathName());

    if (result.error != 0)
        return refusalOf (result.error);

    if (result.store == StoreStatus::filesFailed || result.store == StoreStatus::partlyDone)
        return fill (isExport (command) ? kStoreNotRead : kStoreNotWritten, name, {});

    for (const StatusText& reason : kStoreReasons)
        if (reason.status == result.store)
            return reason.text;

    if (const char* text = storeStatusText (result.store))
        return withName (text, name.toStdString());

    // A file that failed without the system's word.
    return refusalOf (EIO);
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

const char* commandTitle (LibraryCommand command) noexcept
{
    return wordsOf (command).title;
}

BoxWords commandFailureWords (LibraryCommand command, const CommandResult& result, const std::string& name)
{
    if (result.succeeded())
        return {};

    const CommandWords& words = wordsOf (command);

    if (result.file == BankFileStatus::refused)
        return { bankFile::refusedTitle, bankFile::refusedMessage };

    const auto entry = juce::String::fromUTF8 (name.c_str());
    const auto where = result.concerned.getFullPathName();

    if (result.file == BankFileStatus::notRead)
        return { words.title, fill (kNotRead, entry, where, systemWords (result.error)) + " " + words.outcome };

    const juce::String remains = result.remaining == juce::File() ? juce::String()
                                                                    : "\n\n" + fill (kFolderRemains, entry, result.remaining.getFullPathName());

    // What the store answered of an entry (busy, gone, taken): no file or folder to name.
    if (where.isEmpty())
        return { words.title, withName (storeStatusText (result.store), name) + remains };

    const bool inPart = result.store == StoreStatus::partlyDone;
    juce::String message = fill (inPart ? kChangedInPart : words.notDone, entry, where) + "\n\n" + reasonOf (command, result, entry);

    if (inPart)
        message << " " << kNotUndone;
    else if (words.outcome != nullptr)
        message << " " << words.outcome;

    // A failed export leaves the file it was to replace as it was: the file there now.
    if (isExport (command) && result.concerned.existsAsFile())
        message << " " << kFileKept;

    return { words.title, message + remains };
}

} // namespace vornix
