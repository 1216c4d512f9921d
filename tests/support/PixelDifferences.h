#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vornix::test {

/** The number of pixels of image b that differ from the region of image a at offset (a
    pixel outside a counts as different). */
int countDifferences (const juce::Image& a, juce::Point<int> offset, const juce::Image& b);

} // namespace vornix::test
