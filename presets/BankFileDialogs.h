#pragma once

#include "CCPFileIO.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

namespace juce { class FileChooser; }

namespace vornix {

class ProductPaths;

/**
    The file choosers of bank import and export. They run without blocking: the chosen file
    is handed to a callback on the message thread, which opens it (openChosenFile). A
    cancelled dialog, or a declined replace, calls nothing. One dialog at a time per object;
    destroying the object closes a dialog still open. No window is shown where one would
    risk the host's process (a display without a window manager): the command then does
    nothing but say so in the log.
*/
class BankFileDialogs
{
public:
    using FileHandler = std::function<void (const juce::File& chosen)>;

    explicit BankFileDialogs (const ProductPaths& paths);
    ~BankFileDialogs();

    BankFileDialogs (const BankFileDialogs&) = delete;
    BankFileDialogs& operator= (const BankFileDialogs&) = delete;

    /** Asks for a bank file to import (the product's extension, and the older one without
        its final "2"), starting in the home folder, and hands it over. */
    void chooseFileToImport (FileHandler handler);

    /** Asks where to export, starting in the home folder with defaultName (made a legal
        file name) proposed, and hands over the file (exportTarget) once the user chose it:
        an existing one only when the user says to replace it. */
    void chooseFileToExport (FileHandler handler, const juce::String& defaultName = {});

    /** The import chooser's pattern for a bank-file extension: "*.vykbank2;*.vykbank". */
    static juce::String importPattern (const juce::String& extension);

    /** The file an export chosen as chosen writes: it, with the product's extension. */
    juce::File exportTarget (const juce::File& chosen) const;

    /** Opens the chosen file: for reading, or (forWriting) its exportTarget for writing,
        whose old content stays until the new one is closed complete. Null when it cannot be
        opened, errno telling why. */
    std::unique_ptr<CCPFileIO> openChosenFile (const juce::File& chosen, bool forWriting) const;

private:
    const ProductPaths& paths;
    std::unique_ptr<juce::FileChooser> chooser;
    /** Held while the object lives: the replace question, which outlives no chooser but may
        outlive the object, checks it. */
    std::shared_ptr<int> lifetime = std::make_shared<int> (0);
};

/** A warning box with one button, "OK", shown above every other window on the message
    thread without waiting, whether an editor is open or not; nothing in a process without
    a message thread, nor on a display where a window cannot be shown safely (see
    BankFileDialogs). Any thread. */
void showWarningBox (const juce::String& title, const juce::String& message);

/** The warning that a bank file was refused: "Import failed", "Your file seems to be
    corrupted !" (see showWarningBox). */
void showImportFailed();

} // namespace vornix
