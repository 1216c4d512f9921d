#pragma once

#include "BankFile.h"
#include "BankFileDialogs.h"
#include "CommandResult.h"

#include <functional>
#include <memory>

namespace vornix {

class CCPFileIO;
class CVornix;

/**
    The editor's bank-file commands: import asks for a bank file and imports it; the three
    exports ask where to write the selected bank, sub-bank or preset. The dialogs do not
    block; cancelling one does nothing. Every file chosen gets its answer (CommandResult),
    handed to the caller to tell. Each is a command of the user's (PresetManager::UserCommand):
    it waits for another program's hold on the store no longer than a moment, then answers
    busy, and the writes that the system refuses it (its file's open, writes and close, the
    store's folders) are its own to tell, with their reason.

    Run on the message thread; the object must outlive its dialogs (it closes those still
    open when it goes).
*/
class BankFileCommands
{
public:
    /** Takes the answer of a command once its file was chosen; message thread. */
    using Answer = std::function<void (const CommandResult& result)>;

    explicit BankFileCommands (CVornix& instrument);

    /** Asks for a bank file and imports it: answer gets what became of it. */
    void importBank (Answer answer);
    /** Asks where to export the selection of that kind, proposing the selected bank's,
        sub-bank's or preset's name, and exports it there: answer gets what became of it. A
        bank or sub-bank of the "All" bank is not exported: a box says why, and no file is
        asked for. */
    void exportSelection (bankFile::Kind kind, Answer answer);

    /** The import of the file chosen: opened, read and stored. */
    CommandResult importFile (const juce::File& chosen);
    /** The export into the file chosen (BankFileDialogs::exportTarget): opened, written and
        completed, or dropped with whatever stood there kept. */
    CommandResult exportTo (const juce::File& chosen, bankFile::Kind kind);

    /** Writes the selection into file, open for writing (none: it could not be opened), and
        completes the file; when the export fails, the file is dropped unwritten and
        whatever stood there stays. */
    static CommandResult finishExport (CVornix& instrument, std::unique_ptr<CCPFileIO> file, bankFile::Kind kind);

private:
    CVornix& instrument;
    BankFileDialogs dialogs;
};

} // namespace vornix
