#include "MainWindow.h"

#include "Application.h"
#include "CpuMeter.h"
#include "MainContainer.h"
#include "SettingsKeys.h"
#include "StandaloneLookAndFeel.h"
#include "TempDialogWindow.h"
#include "Toolbar.h"

namespace standalone {

namespace {

constexpr int windowButtons = juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton;
constexpr int settingsDialogWidth = 500;
constexpr int settingsDialogHeight = 450;

/** How often, and how many times, a placed window is watched until its frame is settled. */
constexpr int placementCheckInterval = 20;
constexpr int placementChecksMax = 100;

} // namespace

MainWindow::MainWindow (Application* app, const juce::String& title, juce::Colour backgroundColour)
    : juce::DocumentWindow (title, backgroundColour, windowButtons, true),
      application (app)
{
}

MainWindow::~MainWindow()
{
    if (audioSettingsDialog != nullptr)
        delete audioSettingsDialog.getComponent();

    if (container != nullptr)
    {
        container->removeComponentListener (this);
        clearContentComponent();
    }
}

void MainWindow::setEditor (juce::Component* editor)
{
    setUsingNativeTitleBar (true);
    setTitleBarButtonsRequired (windowButtons, false);
    setResizable (false, false);

    commandManager = std::make_unique<juce::ApplicationCommandManager>();

    if (application != nullptr)
        commandManager->registerAllCommandsForTarget (application);

    addKeyListener (commandManager->getKeyMappings());

    if (application != nullptr && application->getSettingsFile() != nullptr)
        restoreWindowPosition (*application->getSettingsFile());

    container = std::make_unique<MainContainer>();
    container->setup (editor, application);
    setContentNonOwned (container.get(), true);
    container->addComponentListener (this);

    auto* toolbar = container->getToolbar();

    if (toolbar == nullptr || application == nullptr)
        return;

    toolbar->addListener (application);

    if (auto* meter = toolbar->getCpuMeter())
        application->addListener (meter);
    else
        juce::Logger::outputDebugString ("internal error: could not get Cpu Meter component");
}

void MainWindow::restoreWindowPosition (juce::PropertiesFile& file)
{
    const int x = file.getIntValue (settingsKeys::windowX, noPosition);
    const int y = file.getIntValue (settingsKeys::windowY, noPosition);

    if (x == noPosition || y == noPosition)
    {
        centreWithSize (getWidth(), getHeight());
        centrePending = true;
    }
    else
    {
        setTopLeftPosition (x, y);
        keepPlacement ({ x, y });
    }
}

void MainWindow::saveWindowPosition (juce::PropertiesFile& file)
{
    file.setValue (settingsKeys::windowX, getX());
    file.setValue (settingsKeys::windowY, getY());
}

void MainWindow::resized()
{
    juce::DocumentWindow::resized();

    if (centrePending && getWidth() > 0 && getHeight() > 0)
    {
        centrePending = false;
        centreWithSize (getWidth(), getHeight());
        keepPlacement (getPosition());
    }
}

void MainWindow::visibilityChanged()
{
    juce::DocumentWindow::visibilityChanged();

    // After the editor's own handling of the window showing, in which the plug-in opens
    // its window.
    if (isVisible() && container != nullptr)
        juce::MessageManager::callAsync ([place = juce::Component::SafePointer<MainContainer> (container.get())] {
            if (place != nullptr)
                place->placeEditorWindow();
        });
}

void MainWindow::keepPlacement (juce::Point<int> position)
{
    placement = position;
    placementChecks = 0;
    startTimer (placementCheckInterval);
}

void MainWindow::timerCallback()
{
    // The plug-in's window may open only after the window shows.
    if (container != nullptr)
        container->placeEditorWindow();

    // Placed before the window manager frames it, a window may land off by exactly the
    // frame's border and title bar (the position was taken as the frame's). Once the frame is
    // known, the same position set again is that of the window's content. Any other offset
    // means that someone moved the window: it stays where it was put.
    auto* peer = getPeer();
    const auto frame = peer != nullptr && isShowing() ? peer->getFrameSizeIfPresent()
                                                       : juce::ComponentPeer::OptionalBorderSize();

    if (frame)
    {
        const auto offset = getScreenPosition() - placement;

        if (offset != juce::Point<int>())
        {
            stopTimer();

            if (offset == juce::Point<int> (frame->getLeft(), frame->getTop()))
                setTopLeftPosition (placement);

            return;
        }
    }

    if (++placementChecks > placementChecksMax)
        stopTimer();
}

void MainWindow::closeButtonPressed()
{
    if (application != nullptr)
    {
        if (auto* file = application->getSettingsFile())
        {
            saveWindowPosition (*file);
            file->flush();
        }
    }

    juce::JUCEApplication::quit();
}

void MainWindow::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    if (resizeGuard || &component != container.get() || ! wasResized)
        return;

    const juce::ScopedValueSetter<bool> guard (resizeGuard, true);
    setSize (container->getWidth(), container->getHeight());
}

void MainWindow::showAudioSettings()
{
    if (application == nullptr || audioSettingsDialog != nullptr)
        return;

    auto* deviceManager = application->getDeviceManager();
    auto* processor = application->getProcessor();

    if (deviceManager == nullptr || processor == nullptr)
        return;

    const int inputs = processor->getTotalNumInputChannels();
    const int outputs = processor->getTotalNumOutputChannels();
    auto selector = std::make_unique<juce::AudioDeviceSelectorComponent> (*deviceManager, inputs, inputs, outputs, outputs,
                                                                          true, false, true, true);
    auto* lookAndFeel = getStandaloneLookAndFeel();
    selector->setLookAndFeel (lookAndFeel);
    selector->setSize (settingsDialogWidth, settingsDialogHeight);

    audioSettingsDialog = TempDialogWindow::showAsync (TRANS ("Audio Settings"), std::move (selector), this,
                                                       lookAndFeel->grey, true, false, false);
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

    container->removeComponentListener (this);
    clearContentComponent();
    container.reset();

    if (commandManager != nullptr)
    {
        removeKeyListener (commandManager->getKeyMappings());
        commandManager->clearCommands();
    }
}

} // namespace standalone
