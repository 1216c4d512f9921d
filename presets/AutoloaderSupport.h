#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace vornix {

class CCPFileIO;
class ProductPaths;

/**
    What the automatic loading of banks needs of the plug-in, and the loading itself: bank
    files that the user or an installer drops into the "autoload" folder of the data folder
    are imported into the store once, when an instance starts. A file is imported while no
    bank has the name of the file without its extension; files are neither moved nor deleted.
*/
class IAutoloaderSupport
{
public:
    virtual ~IAutoloaderSupport() = default;

    /** True when the store has a bank with exactly this name. */
    virtual bool bankExists (const std::string& name) = 0;
    /** Imports the bank file, open for reading, into the store; true when it was added. */
    virtual bool importBank (CCPFileIO& file) = 0;
    /** The data folder's "autoload" folder. */
    virtual juce::File getAutoloadFolder() = 0;
    virtual ProductPaths* getProductPaths() = 0;

    /**
        Imports every bank file of the autoload folder (files with the product's bank-file
        extension, not in sub-folders) whose name without extension names no bank yet, in
        the order of their names. A missing folder, an unreadable file and a file that is no
        bank file end only that file's import, quietly.
    */
    void autoloadBanks();
};

} // namespace vornix
