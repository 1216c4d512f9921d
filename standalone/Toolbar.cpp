/*
 * Builds the strip's items, lays them out and turns button clicks into command events. The
 * constructor only keeps the application pointer; initialise creates the children, and until it
 * has run, paint, resized and setStatusMessage return at once. A resized call must follow it,
 * since initialise gives the items sizes but no places.
 */
#include "Toolbar.h"

#include "CpuMeter.h"
#include "ToolbarButton.h"

namespace standalone {

namespace {

constexpr const char* settingsName = "Settings";
constexpr const char* panicName = "Panic";

constexpr int meterWidth = 50;
constexpr int edgeMargin = 3;
/** Between the panic button and the meter, and around the message. */
constexpr int meterGap = 6;

constexpr float statusFontHeight = 13.0f;
/** Amber on the dark strip: a word that needs the user's attention. */
const juce::Colour statusColour (240, 190, 80);

} // namespace

Toolbar::Toolbar (Application* app)
    : application (app)
{
}

// Defaulted here, where CpuMeter and ToolbarButton are complete types, as their unique_ptr members
// need for deletion.
Toolbar::~Toolbar() = default;

std::unique_ptr<ToolbarButton> Toolbar::makeButton (const juce::String& name, const juce::String& tooltip)
{
    auto button = std::make_unique<ToolbarButton> (name, tooltip, getButtonColour());
    // Fixes the width from the text at the strip's height; resized later reads this width back and
    // keeps it.
    button->changeWidthToFitText (height);
    button->addListener (this);
    addAndMakeVisible (*button);
    return button;
}

// Must be called after construction, not from the constructor: getButtonColour and addCustomItems
// are virtual, and a base constructor would not reach a product's overrides.
void Toolbar::initialise()
{
    settingsButton = makeButton (settingsName, "Audio & MIDI Settings");
    panicButton = makeButton (panicName, "Panic");

    cpuMeter = std::make_unique<CpuMeter>();
    cpuMeter->setSize (meterWidth, height);
    addAndMakeVisible (*cpuMeter);

    statusLabel = std::make_unique<juce::Label> ("StatusMessage");
    statusLabel->setColour (juce::Label::textColourId, statusColour);
    statusLabel->setFont (juce::Font (statusFontHeight));
    statusLabel->setJustificationType (juce::Justification::centredLeft);
    statusLabel->setInterceptsMouseClicks (false, false);
    // Added without being made visible: setStatusMessage shows it once there is text.
    addChildComponent (*statusLabel);

    background = std::make_unique<juce::ColourGradient> (juce::Colour (42, 42, 42), 0.0f, 0.0f,
                                                         juce::Colour (14, 14, 14), 0.0f, (float) height, false);

    addCustomItems (this);
}

void Toolbar::paint (juce::Graphics& g)
{
    if (background == nullptr)
        return;

    g.setGradientFill (*background);
    g.fillAll();
}

void Toolbar::resized()
{
    if (settingsButton == nullptr)
        return;

    const int w = getWidth();
    const int h = getHeight();
    const int m = cpuMeter->getWidth();

    settingsButton->setBounds (edgeMargin, -1, settingsButton->getWidth(), h - 1);
    // Placed from the right edge inwards. In a strip 800 wide the meter starts at 800 - 3 - 50 =
    // 747 and the panic button ends at 741, leaving the gap of 6.
    panicButton->setBounds (w - m - edgeMargin - meterGap - panicButton->getWidth(), -1, panicButton->getWidth(), h - 1);
    cpuMeter->setBounds (w - edgeMargin - m, 1, m, h - 2);
    placeStatusMessage (settingsButton->getRight() + meterGap);
}

void Toolbar::placeStatusMessage (int x)
{
    // In a narrow window the panic button can lie left of x, so the width is held at zero rather
    // than going negative.
    if (statusLabel != nullptr)
        statusLabel->setBounds (x, 0, juce::jmax (0, panicButton->getX() - meterGap - x), getHeight());
}

void Toolbar::setStatusMessage (const juce::String& message)
{
    if (statusLabel == nullptr)
        return;

    statusLabel->setText (message, juce::dontSendNotification);
    statusLabel->setVisible (message.isNotEmpty());
}

juce::String Toolbar::getStatusMessage() const
{
    return statusLabel != nullptr ? statusLabel->getText() : juce::String();
}

void Toolbar::addCustomItems (juce::Component*)
{
}

void Toolbar::restoreSettings()
{
}

void Toolbar::storeSettings()
{
}

juce::Colour Toolbar::getButtonColour() const
{
    return juce::Colour (128, 128, 128);
}

void Toolbar::buttonClicked (juce::Button* button)
{
    // The button is told by its name, so the names given in initialise must stay the same
    // constants as those compared here. Other buttons send nothing.
    const auto name = button->getName();

    if (name == panicName)
        notify (CommandEvent { commandIds::panic, 0 });
    else if (name == settingsName)
        notify (CommandEvent { commandIds::openAudioSettings, 0 });
}

} // namespace standalone
