#include "MainWindow.h"

#include "Application.h"
#include "AudioSettingsPanel.h"
#include "CpuMeter.h"
#include "MainContainer.h"
#include "SettingsKeys.h"
#include "StandaloneLookAndFeel.h"
#include "TempDialogWindow.h"
#include "Toolbar.h"

namespace standalone {

namespace {

constexpr int windowButtons = juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton;

/** True when a window whose content is placed at position can be reached on one of the
    screens: a stored place from a screen that is gone (or a damaged file) may be off all. */
bool isOnSomeScreen (juce::Point<int> position)
{
    const auto corner = position + juce::Point<int> (MainWindow::reachableCorner, MainWindow::reachableCorner);

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.userArea.contains (corner))
            return true;

    return false;
}

} // namespace

// Not on the desktop yet: JUCE shows a window that is on the desktop as soon as its title bar
// changes, and a window shown at one size and then resized before the window manager has
// framed it may keep the first size.
MainWindow::MainWindow (Application* app, const juce::String& title, juce::Colour backgroundColour)
    : juce::DocumentWindow (title, backgroundColour, windowButtons, false),
      application (app)
{
}

MainWindow::~MainWindow()
{
    if (audioSettingsDialog != nullptr)
        delete audioSettingsDialog.getComponent();

    if (commandManager != nullptr)
        stopListeningForCommands();

    if (container != nullptr)
        clearContentComponent();
}

void MainWindow::setEditor (juce::Component* editor)
{
    setUsingNativeTitleBar (true);
    setTitleBarButtonsRequired (windowButtons, false);
    setResizable (false, false);

    commandManager = std::make_unique<juce::ApplicationCommandManager>();

    if (application != nullptr)
        commandManager->registerAllCommandsForTarget (application);

    listenForCommands (*this);

    if (application != nullptr && application->getSettingsFile() != nullptr)
        restoreWindowPosition (*application->getSettingsFile());

    container = std::make_unique<MainContainer>();
    container->setup (editor, application);
    setContentNonOwned (container.get(), true);

    // The plug-in's editor lies in a window of its own (see MainContainer), outside this
    // window's components: its keys reach the commands there.
    if (editor != nullptr)
        listenForCommands (*editor);

    if (auto* toolbar = container->getToolbar(); toolbar != nullptr && application != nullptr)
    {
        toolbar->addListener (application);

        if (auto* meter = toolbar->getCpuMeter())
            application->addListener (meter);
        else
            juce::Logger::outputDebugString ("internal error: could not get Cpu Meter component");
    }

    addToDesktop();
}

void MainWindow::listenForCommands (juce::Component& component)
{
    component.addKeyListener (commandManager->getKeyMappings());
    commandListeners.add (&component);
}

void MainWindow::stopListeningForCommands()
{
    for (auto& listener : commandListeners)
        if (listener != nullptr)
            listener->removeKeyListener (commandManager->getKeyMappings());

    commandListeners.clear();
}

void MainWindow::restoreWindowPosition (juce::PropertiesFile& file)
{
    const int x = file.getIntValue (settingsKeys::windowX, noPosition);
    const int y = file.getIntValue (settingsKeys::windowY, noPosition);

    if (x == noPosition || y == noPosition || ! isOnSomeScreen ({ x, y }))
    {
        centreWithSize (getWidth(), getHeight());
        centrePending = true;
    }
    else
    {
        placement.place ({ x, y });
    }
}

void MainWindow::saveWindowPosition (juce::PropertiesFile& file)
{
    // Where the user sees it: JUCE may not have heard yet of the window manager's last move.
    const auto position = isShowing() ? placement.getShownPosition() : getPosition();
    file.setValue (settingsKeys::windowX, position.x);
    file.setValue (settingsKeys::windowY, position.y);
}

void MainWindow::resized()
{
    juce::DocumentWindow::resized();

    if (centrePending && getWidth() > 0 && getHeight() > 0)
    {
        centrePending = false;
        centreWithSize (getWidth(), getHeight());
        placement.place (getPosition());
    }
}

void MainWindow::closeButtonPressed()
{
    if (application != nullptr)
        application->quitAfterSaving (true);
    else
        juce::JUCEApplication::quit();
}

void MainWindow::childBoundsChanged (juce::Component* child)
{
    if (child == nullptr || child != container.get())
        return;

    // Where the window belongs, not where JUCE last heard it was: the top-left corner stays put.
    const auto position = isShowing() ? placement.getTargetPosition() : getPosition();
    setBounds (getContentComponentBorder().addedTo (child->getLocalBounds()).withPosition (position));
}

void MainWindow::showAudioSettings()
{
    if (application == nullptr || audioSettingsDialog != nullptr)
        return;

    auto* deviceManager = application->getDeviceManager();
    auto* processor = application->getProcessor();

    if (deviceManager == nullptr || processor == nullptr)
        return;

    auto* lookAndFeel = getStandaloneLookAndFeel();
    auto panel = std::make_unique<AudioSettingsPanel> (*deviceManager, processor->getTotalNumInputChannels(),
                                                       processor->getTotalNumOutputChannels(), *lookAndFeel);

    audioSettingsDialog = TempDialogWindow::showAsync (TRANS ("Audio Settings"), std::move (panel), this,
                                                       lookAndFeel->grey, true, false, false);

    if (commandManager != nullptr)
        listenForCommands (*audioSettingsDialog);
}

void MainWindow::closeAudioSettings()
{
    if (audioSettingsDialog != nullptr)
        delete audioSettingsDialog.getComponent();
}

TempDialogWindow* MainWindow::getAudioSettingsDialog() const noexcept
{
    return audioSettingsDialog.getComponent();
}

void MainWindow::prepareForShutdown()
{
    setVisible (false);

    if (container == nullptr)
        return;

    if (auto* toolbar = container->getToolbar(); toolbar != nullptr && application != nullptr)
    {
        toolbar->removeListener (application);

        if (auto* meter = toolbar->getCpuMeter())
            application->removeListener (meter);
    }

    clearContentComponent();
    container.reset();

    if (commandManager != nullptr)
    {
        stopListeningForCommands();
        commandManager->clearCommands();
    }
}

} // namespace standalone
