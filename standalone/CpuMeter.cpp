/*
 * Keeps the latest audio load and draws it as a percentage and a bar. An event stores a clamped
 * load and requests a repaint. Painting later reads that one stored value for both the text and
 * the bar's width, so the two agree.
 */
#include "CpuMeter.h"

#include <cmath>

namespace standalone {

CpuMeter::CpuMeter()
    : juce::Label ("StdaloneCpuMeter", {})
{
}

juce::String CpuMeter::loadText (double load)
{
    return juce::String ((int) std::floor (load * 100.0)) + "%";
}

// A finite 1.3 becomes 1, but infinity and NaN become 0.
void CpuMeter::onEvent (const CpuUsageEvent& event)
{
    // The device layer measures 0 to 1; anything else would draw past the meter.
    load = std::isfinite (event.load) ? juce::jlimit (0.0, 1.0, event.load) : 0.0;
    repaint();
}

void CpuMeter::paint (juce::Graphics& g)
{
    auto& lookAndFeel = getLookAndFeel();
    const auto background = lookAndFeel.findColour (juce::PopupMenu::backgroundColourId);
    const auto highlight = lookAndFeel.findColour (juce::PopupMenu::highlightedBackgroundColourId);
    // The channels add as int, so 200 and 100 give 150 without wrapping at 255.
    const auto text = juce::Colour ((juce::uint8) ((background.getRed() + highlight.getRed()) / 2),
                                    (juce::uint8) ((background.getGreen() + highlight.getGreen()) / 2),
                                    (juce::uint8) ((background.getBlue() + highlight.getBlue()) / 2),
                                    (juce::uint8) ((background.getAlpha() + highlight.getAlpha()) / 2));

    g.fillAll (background);

    g.setColour (text);
    g.setFont (getFont());
    g.drawText (loadText (load), getLocalBounds(), juce::Justification::centred, false);

    g.setColour (highlight);
    g.drawRect (getLocalBounds());
    g.fillRect (0, 0, (int) (getWidth() * load), getHeight());
}

} // namespace standalone
