#include "BankFileCommands.h"

#include "CVornix.h"
#include "PresetManager.h"

#include <cerrno>
#include <vector>

namespace vornix {

BankFileCommands::BankFileCommands (CVornix& owner)
    : instrument (owner), dialogs (*owner.getProductPaths())
{
}

void BankFileCommands::importBank (Answer answer)
{
    dialogs.chooseFileToImport ([this, answer = std::move (answer)] (const juce::File& chosen) {
        const CommandResult result = importFile (chosen);
        if (answer != nullptr)
            answer (result);
    });
}

void BankFileCommands::exportSelection (bankFile::Kind kind, Answer answer)
{
    // What the "All" bank cannot give as a bank file, and why, before a file is asked for.
    struct Refusal
    {
        bankFile::Kind kind;
        const char* title;
        const char* message;
    };

    static constexpr Refusal refusals[] = {
        { bankFile::wholeBank, "Cannot export the bank",
          "The \"All\" bank gathers the presets of every bank and has no bank file of its own. Choose a bank in the bank "
          "menu to export it, or export one preset from here." },
        { bankFile::oneSubBank, "Cannot export the sub-bank",
          "A sub-bank of the \"All\" bank gathers presets of several banks. Choose its bank in the bank menu to export "
          "the sub-bank from there, or export one preset from here." },
    };

    if (! instrument.canExport (kind))
    {
        for (const Refusal& refusal : refusals)
            if (refusal.kind == kind)
                showWarningBox (refusal.title, refusal.message);
        return;
    }

    std::vector<char> names[3] = { std::vector<char> (CVornix::nameSize), std::vector<char> (CVornix::nameSize),
                                   std::vector<char> (CVornix::nameSize) };
    instrument.getCurrentNames (names[0].data(), names[1].data(), names[2].data());
    dialogs.chooseFileToExport (
        [this, kind, answer = std::move (answer)] (const juce::File& chosen) {
            const CommandResult result = exportTo (chosen, kind);
            if (answer != nullptr)
                answer (result);
        },
        juce::String::fromUTF8 (names[kind].data()));
}

CommandResult BankFileCommands::importFile (const juce::File& chosen)
{
    CommandResult result;

    if (auto file = dialogs.openChosenFile (chosen, false))
    {
        PresetManager::UserCommand command;
        result = instrument.importBankFile (*file);
        command.explain (result);
    }
    else
    {
        result.file = BankFileStatus::notRead;
        result.error = errno;
    }

    // A file that failed is named as the user chose it; the store's failures name its folder.
    if (result.file != BankFileStatus::ok)
        result.concerned = chosen;

    return result;
}

CommandResult BankFileCommands::exportTo (const juce::File& chosen, bankFile::Kind kind)
{
    // The file's open and its close fail here, its writes inside the export.
    PresetManager::UserCommand command;
    auto file = dialogs.openChosenFile (chosen, true);
    const int openError = file == nullptr ? errno : 0;
    CommandResult result = finishExport (instrument, std::move (file), kind);
    result.concerned = dialogs.exportTarget (chosen);
    command.explain (result);

    // A file that could not be opened, though no write was refused (its folder is gone).
    if (result.file == BankFileStatus::notWritten && result.error == 0)
        result.error = openError;

    return result;
}

CommandResult BankFileCommands::finishExport (CVornix& instrument, std::unique_ptr<CCPFileIO> file, bankFile::Kind kind)
{
    CommandResult result;

    if (file == nullptr)
    {
        result.file = BankFileStatus::notWritten;
        return result;
    }

    result = instrument.exportSelection (*file, kind);

    // Deleting the file object unclosed drops what was written of it.
    if (result.succeeded() && file->close() != CCPFileIO::ok)
        result.file = BankFileStatus::notWritten;

    return result;
}

} // namespace vornix
