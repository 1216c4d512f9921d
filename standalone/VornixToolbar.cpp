/*
 * Adds the knob-mode selector to the shell's toolbar and keeps knobMode, the mode in use, in step
 * with it. restoreSettings sets the mode from the settings and sends it straight to the
 * application; later choices arrive in comboBoxChanged, which stores a changed mode and notifies
 * the listeners.
 */
#include "VornixToolbar.h"

#include "Application.h"
#include "SettingsKeys.h"
#include "ToolbarButton.h"
#include "VornixApp.h"

namespace vornix {

namespace {

constexpr int labelWidth = 80, labelHeight = 16;
constexpr int boxWidth = 120, boxHeight = 20;
/** Between the settings button and the label. */
constexpr int gap = 6;

/** The selector's item id of a mode. */
constexpr int itemId (int mode) noexcept { return mode + 1; }

} // namespace

VornixToolbar::VornixToolbar (standalone::Application* application)
    : standalone::Toolbar (application)
{
}

VornixToolbar::~VornixToolbar()
{
    // In a destructor this call runs this class's own version. The application, if there is one,
    // must therefore outlive the toolbar.
    storeSettings();
}

void VornixToolbar::resized()
{
    // Runs first because it places the settings button, from which the items here are measured. It
    // also starts the message beside that button, which the last line below corrects to start
    // after the selector.
    standalone::Toolbar::resized();

    const auto* settings = getSettingsButton();

    if (settings == nullptr || label == nullptr)
        return;

    const int x = settings->getRight() + gap;
    const int h = getHeight();
    // Centred vertically: at a height of 24 the label sits at y 4 and the box at y 2.
    label->setTopLeftPosition (x, (h - label->getHeight()) / 2);
    comboBox->setTopLeftPosition (x + label->getWidth(), (h - comboBox->getHeight()) / 2);
    placeStatusMessage (comboBox->getRight() + gap);
}

void VornixToolbar::addCustomItems (juce::Component* parent)
{
    label = std::make_unique<juce::Label> ("KnobModeLbl", "Knob Mode:");
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setSize (labelWidth, labelHeight);
    parent->addAndMakeVisible (*label);

    comboBox = std::make_unique<juce::ComboBox> ("KnobModeCb");
    comboBox->setColour (juce::ComboBox::textColourId, juce::Colours::white);
    comboBox->setColour (juce::ComboBox::backgroundColourId, juce::Colour (40, 40, 40));
    comboBox->setColour (juce::ComboBox::arrowColourId, juce::Colours::white);
    comboBox->setSize (boxWidth, boxHeight);

    for (int mode = 0; mode < vst2::kKnobModeCount; ++mode)
        comboBox->addItem (knobModes::names[mode], itemId (mode));

    // The notification is delivered later from the message loop, so the listener added on the next
    // line still receives it.
    comboBox->setSelectedId (itemId (knobMode), juce::sendNotificationAsync);
    comboBox->addListener (this);
    parent->addAndMakeVisible (*comboBox);
}

void VornixToolbar::restoreSettings()
{
    auto* app = getApplication();

    if (app != nullptr && app->getSettingsFile() != nullptr)
    {
        const int stored = app->getSettingsFile()->getIntValue (standalone::settingsKeys::knobMode, knobModes::initial);
        // Set before the selector changes, so the selector's later notification finds the same
        // mode and stores nothing.
        knobMode = knobModes::isValid (stored) ? stored : knobModes::initial;

        if (auto* vornixApp = dynamic_cast<VornixApp*> (app))
            vornixApp->setKnobMode (knobMode);
    }

    if (comboBox != nullptr)
        comboBox->setSelectedId (itemId (knobMode), juce::sendNotificationAsync);
}

void VornixToolbar::storeSettings()
{
    if (auto* app = getApplication(); app != nullptr && app->getSettingsFile() != nullptr)
        app->getSettingsFile()->setValue (standalone::settingsKeys::knobMode, knobMode);
}

juce::Colour VornixToolbar::getButtonColour() const
{
    return juce::Colour (107, 182, 193);
}

void VornixToolbar::comboBoxChanged (juce::ComboBox* box)
{
    if (box != comboBox.get())
        return;

    // With nothing selected the id is 0, which gives mode -1 and is turned away by the check
    // below.
    const int mode = box->getSelectedId() - 1;

    if (! knobModes::isValid (mode))
        return;

    // The user's choice is saved with the settings' next save, as a window position or a
    // device is; the selector's announcement at start-up repeats the mode in use and
    // stores nothing, so a first start writes no file before the user changes anything.
    if (mode != knobMode)
    {
        knobMode = mode;
        storeSettings();
    }

    // Sent even when the mode is unchanged, so the start-up announcement also reaches the
    // listeners.
    notify (standalone::CommandEvent { standalone::commandIds::setKnobMode, mode });
}

} // namespace vornix
