#include "BankFileCommands.h"

#include "BankFile.h"
#include "CVornix.h"

#include <vector>

namespace vornix {

BankFileCommands::BankFileCommands (CVornix& owner)
    : instrument (owner), dialogs (*owner.getProductPaths())
{
}

void BankFileCommands::importBank (std::function<void()> imported)
{
    dialogs.chooseFileToImport ([this, imported = std::move (imported)] (std::unique_ptr<CCPFileIO> file) {
        instrument.importBank (file.get());
        if (imported != nullptr)
            imported();
    });
}

void BankFileCommands::exportSelection (int kind)
{
    // What the "All" bank cannot give as a bank file, and why, before a file is asked for.
    struct Refusal
    {
        int kind;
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
    const int level = kind >= bankFile::wholeBank && kind <= bankFile::onePreset ? kind : bankFile::wholeBank;
    dialogs.chooseFileToExport ([this, kind] (std::unique_ptr<CCPFileIO> file) { finishExport (instrument, std::move (file), kind); },
                                juce::String::fromUTF8 (names[level].data()));
}

int BankFileCommands::finishExport (CVornix& instrument, std::unique_ptr<CCPFileIO> file, int kind)
{
    if (file == nullptr)
        return 1;

    int status = 1;

    switch (kind)
    {
        case bankFile::wholeBank:  status = instrument.exportBank (file.get()); break;
        case bankFile::oneSubBank: status = instrument.exportSubBank (file.get()); break;
        case bankFile::onePreset:  status = instrument.exportPreset (file.get()); break;
        default: break;
    }

    // Deleting the file object unclosed drops what was written of it.
    if (status != 0)
        return 1;

    return file->close() == CCPFileIO::ok ? 0 : 1;
}

} // namespace vornix
