/*
 * Counts the pixels in which two pictures differ, with no tolerance for near colours; blackening
 * the matching areas of both beforehand keeps those out of the count.
 */
#include "PixelDifferences.h"

namespace vornix::test {

int countDifferences (const juce::Image& a, juce::Point<int> offset, const juce::Image& b)
{
    int differences = 0;
    for (int y = 0; y < b.getHeight(); ++y)
        for (int x = 0; x < b.getWidth(); ++x)
        {
            // With offset (10, 5), b's pixel (0, 0) meets a's (10, 5). Only b's alpha is forced to
            // 255, so a translucent pixel in a counts as different.
            const int ax = x + offset.x, ay = y + offset.y;
            if (ax < 0 || ay < 0 || ax >= a.getWidth() || ay >= a.getHeight()
                || a.getPixelAt (ax, ay).getARGB() != b.getPixelAt (x, y).withAlpha ((juce::uint8) 255).getARGB())
                ++differences;
        }
    return differences;
}

juce::Image withAreasCovered (const juce::Image& picture, const std::vector<juce::Rectangle<int>>& areas)
{
    // A plain juce::Image copy shares its pixels, so drawing on one would blacken the caller's
    // picture too.
    juce::Image covered = picture.createCopy();
    juce::Graphics g (covered);
    g.setColour (juce::Colours::black);
    for (const auto& area : areas)
        g.fillRect (area);
    return covered;
}

} // namespace vornix::test
