#include "BankFileCommands.h"

#include "BankFile.h"
#include "CVornix.h"

namespace vornix {

BankFileCommands::BankFileCommands (CVornix& owner)
    : instrument (owner), dialogs (*owner.getProductPaths())
{
}

void BankFileCommands::importBank()
{
    dialogs.chooseFileToImport ([this] (std::unique_ptr<CCPFileIO> file) { instrument.importBank (file.get()); });
}

void BankFileCommands::exportSelection (int kind)
{
    dialogs.chooseFileToExport ([this, kind] (std::unique_ptr<CCPFileIO> file) { finishExport (instrument, std::move (file), kind); });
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
