#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace standalone {

class AudioFilterStreamingDeviceManager;

/**
    The settings dialog's content, 500 by 450 pixels: JUCE's device selector at the full
    width, as tall as its rows need, in a view that scrolls when they need more than its
    height (a device with many channels, the advanced settings shown), and below it, when
    there is something to say, where MIDI comes from: the JACK port while the audio device is
    a JACK one, or, with no MIDI input at all, where one can come from. The message follows
    the devices as the user changes them.

    The panel keeps its size: a window manager may hand the dialog another size as it first
    shows it, and the dialog, which takes its content's size, then asks for this one again.
*/
class AudioSettingsPanel : public juce::Component,
                           private juce::ChangeListener
{
public:
    static constexpr int width = 500;
    static constexpr int height = 450;
    /** The strip at the bottom that holds the MIDI message, when there is one. */
    static constexpr int messageHeight = 56;

    /** A selector on the device manager for exactly the given input and output channel
        counts, with the MIDI inputs, without a MIDI output, channels in stereo pairs and the
        advanced settings behind a button, drawn with the look and feel given. */
    AudioSettingsPanel (AudioFilterStreamingDeviceManager& deviceManager, int inputChannels, int outputChannels,
                        juce::LookAndFeel& lookAndFeel);
    ~AudioSettingsPanel() override;

    juce::AudioDeviceSelectorComponent& getSelector() noexcept { return selector; }
    juce::Viewport& getView() noexcept { return view; }
    /** Where MIDI comes from; hidden when there is nothing to say. */
    juce::Label& getMidiMessage() noexcept { return midiMessage; }

    void resized() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void showMidiMessage();

    AudioFilterStreamingDeviceManager& deviceManager;
    juce::AudioDeviceSelectorComponent selector;
    juce::Viewport view;
    juce::Label midiMessage;

    JUCE_DECLARE_NON_COPYABLE (AudioSettingsPanel)
};

} // namespace standalone
