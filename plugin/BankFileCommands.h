#pragma once

#include "BankFileDialogs.h"

#include <functional>
#include <memory>

namespace vornix {

class CCPFileIO;
class CVornix;

/**
    The editor's bank-file commands: import asks for a bank file and imports it; the three
    exports ask where to write the selected bank, sub-bank or preset. The dialogs do not
    block; cancelling one does nothing. Run on the message thread; the object must outlive
    its dialogs (it closes those still open when it goes).
*/
class BankFileCommands
{
public:
    explicit BankFileCommands (CVornix& instrument);

    /** imported runs after a chosen file was imported (or refused). */
    void importBank (std::function<void()> imported = {});
    /** kind: 0 the bank, 1 the sub-bank, 2 the preset (see bankFile::Kind); the file's name
        proposed is the selected bank's, sub-bank's or preset's. */
    void exportSelection (int kind);

    /** Writes the selection into file, open for writing, and completes the file; when the
        export fails, the file is dropped unwritten and whatever stood there stays. 0, or 1. */
    static int finishExport (CVornix& instrument, std::unique_ptr<CCPFileIO> file, int kind);

private:
    CVornix& instrument;
    BankFileDialogs dialogs;
};

} // namespace vornix
