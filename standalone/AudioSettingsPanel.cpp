/*
 * Stacks a scrolling device selector above an optional MIDI message. The constructor and each
 * device change call showMidiMessage, which fetches the text again and, when it differs, has
 * resized divide the fixed area anew.
 */
#include "AudioSettingsPanel.h"

#include "AudioFilterStreamingDeviceManager.h"
#include "MidiInputStatus.h"

namespace standalone {

namespace {

constexpr int messageMargin = 8;
constexpr float messageFontHeight = 14.0f;

} // namespace

AudioSettingsPanel::AudioSettingsPanel (AudioFilterStreamingDeviceManager& manager, int inputs, int outputs,
                                        juce::LookAndFeel& lookAndFeel)
    : deviceManager (manager),
      selector (manager, inputs, inputs, outputs, outputs, true, false, true, true)
{
    setLookAndFeel (&lookAndFeel);
    // The selector lays out its rows in the height it is given, then shrinks to them.
    selector.setBounds (0, 0, width, height);
    // False keeps the view from deleting the selector, which is a member here.
    view.setViewedComponent (&selector, false);
    view.setScrollBarsShown (true, false);
    addAndMakeVisible (view);

    midiMessage.setFont (juce::Font (messageFontHeight));
    midiMessage.setJustificationType (juce::Justification::centredLeft);
    midiMessage.setMinimumHorizontalScale (1.0f);
    addChildComponent (midiMessage);

    deviceManager.addChangeListener (this);
    showMidiMessage();
    setSize (width, height);
}

AudioSettingsPanel::~AudioSettingsPanel()
{
    deviceManager.removeChangeListener (this);
    // The look and feel belongs to the caller, so the panel lets go of it before its own parts are
    // destroyed.
    setLookAndFeel (nullptr);
}

void AudioSettingsPanel::changeListenerCallback (juce::ChangeBroadcaster*)
{
    showMidiMessage();
}

void AudioSettingsPanel::showMidiMessage()
{
    deviceManager.followAudioDeviceType();
    const auto message = describeMidiInput (deviceManager);

    if (message == midiMessage.getText() && midiMessage.isVisible() == message.isNotEmpty())
        return;

    midiMessage.setText (message, juce::dontSendNotification);
    midiMessage.setVisible (message.isNotEmpty());
    resized();
}

void AudioSettingsPanel::resized()
{
    if (getWidth() != width || getHeight() != height)
    {
        // This calls resized again, now with the right size, and that call does the layout.
        setSize (width, height);
        return;
    }

    auto area = getLocalBounds();

    // With a message the view gets 450 - 56 = 394 pixels of height; without one it gets all 450.
    if (midiMessage.isVisible())
        midiMessage.setBounds (area.removeFromBottom (messageHeight).reduced (messageMargin, 0));

    view.setBounds (area);
}

} // namespace standalone
