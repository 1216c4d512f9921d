// The window system's own view of the display, to tell whether a window can be shown.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "BankFileDialogs.h"

#include "BankFile.h"
#include "ProductPaths.h"
#include "WholeBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cerrno>

namespace vornix {

namespace {

/**
    True when a top-level window can be shown on the display without a request that the X
    server refuses. JUCE takes the window manager's atoms when it connects, and its windows
    use some of them unchecked: when no window manager ran then (a host under a bare virtual
    display), a window makes requests with atom 0, and Xlib's default error handler, which
    a plug-in cannot replace for its host, ends the host's process. So a window is shown
    only when those atoms exist and a window manager holds the display's manager selection.
    Message thread only.
*/
bool canShowWindowSafely()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    ::Display* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;

    if (display == nullptr)
        return false;

    const auto& atoms = windowSystem->getAtoms();

    if (atoms.protocols == None || atoms.state == None)
        return false;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x11 = juce::X11Symbols::getInstance();
    const auto selection = "WM_S" + juce::String (x11->xDefaultScreen (display));
    const Atom manager = x11->xInternAtom (display, selection.toRawUTF8(), True);
    return manager != None && x11->xGetSelectionOwner (display, manager) != None;
}

/** canShowWindowSafely, and when it is false a word in the log about what is not shown. */
bool mayShowWindow (const char* what)
{
    if (canShowWindowSafely())
        return true;

    juce::Logger::writeToLog (juce::String ("Not shown, as no window manager runs on the display: ") + what);
    return false;
}

/** The extension with a leading ".". */
juce::String dottedExtension (const juce::String& extension)
{
    return extension.startsWithChar ('.') ? extension : "." + extension;
}

} // namespace

BankFileDialogs::BankFileDialogs (const ProductPaths& productPaths)
    : paths (productPaths)
{
}

BankFileDialogs::~BankFileDialogs() = default;

juce::String BankFileDialogs::importPattern (const juce::String& extension)
{
    if (extension.isEmpty())
        return {};

    auto pattern = extension.startsWithChar ('.') ? "*" + extension : extension;

    if (pattern.endsWithChar ('2'))
        pattern += ";" + pattern.dropLastCharacters (1);

    return pattern;
}

juce::File BankFileDialogs::exportTarget (const juce::File& chosen) const
{
    return chosen.withFileExtension (dottedExtension (paths.getBankFileExtension()));
}

std::unique_ptr<CCPFileIO> BankFileDialogs::openChosenFile (const juce::File& chosen, bool forWriting) const
{
    auto file = createFileIO (paths);

    if (file->openAbsolute (forWriting ? exportTarget (chosen) : chosen, forWriting ? "wb" : "r") == CCPFileIO::ok)
        return file;

    // Why it failed outlives the object that failed.
    const int error = errno;
    file.reset();
    errno = error;
    return nullptr;
}

void BankFileDialogs::chooseFileToImport (FileHandler handler)
{
    if (chooser != nullptr || ! mayShowWindow ("the bank file chooser"))
        return;

    chooser = std::make_unique<juce::FileChooser> ("Please select the file you want to import...",
                                                   juce::File::getSpecialLocation (juce::File::userHomeDirectory),
                                                   importPattern (paths.getBankFileExtension()), true);

    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, handler = std::move (handler)] (const juce::FileChooser& done) {
                              const auto chosen = done.getResult();
                              chooser.reset();

                              if (chosen != juce::File())
                                  handler (chosen);
                          });
}

void BankFileDialogs::chooseFileToExport (FileHandler handler, const juce::String& defaultName)
{
    if (chooser != nullptr || ! mayShowWindow ("the bank file chooser"))
        return;

    const auto extension = dottedExtension (paths.getBankFileExtension());
    // A name from the store proposes a file in the home folder, never a path.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto proposed = juce::File::createLegalFileName (defaultName);
    const auto start = proposed.isEmpty() || proposed.containsOnly (".") ? home : home.getChildFile (proposed + extension);
    chooser = std::make_unique<juce::FileChooser> ("Please select the file you want to export...", start, "*" + extension, true);

    // JUCE's own overwrite warning is off: the question below asks it in the product's words.
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                          [this, handler = std::move (handler)] (const juce::FileChooser& done) {
                              const auto chosen = done.getResult();
                              chooser.reset();

                              if (chosen == juce::File())
                                  return;

                              const auto target = exportTarget (chosen);

                              if (! target.exists())
                              {
                                  handler (target);
                                  return;
                              }

                              if (! mayShowWindow ("the question whether to replace a bank file"))
                                  return;

                              juce::AlertWindow::showOkCancelBox (
                                  juce::MessageBoxIconType::QuestionIcon,
                                  target.getFileName() + " already exists. Do you want to replace it ?",
                                  "A file or folder with the same name already exists. Replacing it will overwrite its contents.",
                                  "Replace", "Cancel", nullptr,
                                  juce::ModalCallbackFunction::create ([alive = std::weak_ptr<int> (lifetime), target, handler] (int result) {
                                      if (result != 0 && alive.lock() != nullptr)
                                          handler (target);
                                  }));
                          });
}

void showWarningBox (const juce::String& title, const juce::String& message)
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    juce::MessageManager::callAsync ([title, message] {
        if (! mayShowWindow (("the box \"" + title + "\"").toRawUTF8()))
            return;

        // Above every other window: a box that comes as the plug-in starts would otherwise
        // hide behind the host's windows that open after it, the editor's among them.
        auto* box = new juce::AlertWindow (title, message, juce::MessageBoxIconType::WarningIcon);
        box->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::escapeKey));
        box->setAlwaysOnTop (true);
        os::keepWholeOnDesktop (*box);
        box->enterModalState (true, nullptr, true);
    });
}

void showImportFailed()
{
    showWarningBox (bankFile::refusedTitle, bankFile::refusedMessage);
}

} // namespace vornix
