#include "AudioSettingsPanel.h"

namespace standalone {

AudioSettingsPanel::AudioSettingsPanel (juce::AudioDeviceManager& deviceManager, int inputs, int outputs,
                                        juce::LookAndFeel& lookAndFeel)
    : selector (deviceManager, inputs, inputs, outputs, outputs, true, false, true, true)
{
    setLookAndFeel (&lookAndFeel);
    // The selector lays out its rows in the height it is given, then shrinks to them.
    selector.setBounds (0, 0, width, height);
    view.setViewedComponent (&selector, false);
    view.setScrollBarsShown (true, false);
    addAndMakeVisible (view);
    setSize (width, height);
}

AudioSettingsPanel::~AudioSettingsPanel()
{
    setLookAndFeel (nullptr);
}

void AudioSettingsPanel::resized()
{
    if (getWidth() != width || getHeight() != height)
    {
        setSize (width, height);
        return;
    }

    view.setBounds (getLocalBounds());
}

} // namespace standalone
