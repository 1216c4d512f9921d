#include "AutoloaderSupport.h"

#include "CCPFileIO.h"
#include "ProductPaths.h"

namespace vornix {

namespace {

/** "*" and the extension with a leading ".": *.vykbank2 for the product. */
juce::String bankFilePattern (const juce::String& extension)
{
    return "*" + (extension.startsWithChar ('.') ? extension : "." + extension);
}

} // namespace

void IAutoloaderSupport::autoloadBanks()
{
    const auto folder = getAutoloadFolder();
    ProductPaths* paths = getProductPaths();

    if (paths == nullptr || ! folder.isDirectory())
        return;

    auto files = folder.findChildFiles (juce::File::findFiles, false, bankFilePattern (paths->getBankFileExtension()));
    files.sort();

    for (const auto& file : files)
    {
        if (bankExists (file.getFileNameWithoutExtension().toStdString()))
            continue;

        auto io = createFileIO (*paths);

        if (io->openAbsolute (file, "rb") == CCPFileIO::ok)
        {
            importBank (*io);
            io->close();
        }
    }
}

} // namespace vornix
