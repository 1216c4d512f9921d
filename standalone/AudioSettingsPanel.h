#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

namespace standalone {

/**
    The settings dialog's content, 500 by 450 pixels: JUCE's device selector at the full
    width, as tall as its rows need, in a view that scrolls when they need more than the
    panel's height (a device with many channels, the advanced settings shown).

    The panel keeps its size: a window manager may hand the dialog another size as it first
    shows it, and the dialog, which takes its content's size, then asks for this one again.
*/
class AudioSettingsPanel : public juce::Component
{
public:
    static constexpr int width = 500;
    static constexpr int height = 450;

    /** A selector on the device manager for exactly the given input and output channel
        counts, with the MIDI inputs, without a MIDI output, channels in stereo pairs and the
        advanced settings behind a button, drawn with the look and feel given. */
    AudioSettingsPanel (juce::AudioDeviceManager& deviceManager, int inputChannels, int outputChannels,
                        juce::LookAndFeel& lookAndFeel);
    ~AudioSettingsPanel() override;

    juce::AudioDeviceSelectorComponent& getSelector() noexcept { return selector; }
    juce::Viewport& getView() noexcept { return view; }

    void resized() override;

private:
    juce::AudioDeviceSelectorComponent selector;
    juce::Viewport view;

    JUCE_DECLARE_NON_COPYABLE (AudioSettingsPanel)
};

} // namespace standalone
