#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vornix::test {

/** The number of pixels of image b that differ from the region of image a at offset (a
    pixel outside a counts as different). */
int countDifferences (const juce::Image& a, juce::Point<int> offset, const juce::Image& b);

/** A copy of the picture with the areas given covered (black, opaque): what a comparison of
    two pictures leaves out, a button that the pointer or the keyboard's focus lights say. */
juce::Image withAreasCovered (const juce::Image& picture, const std::vector<juce::Rectangle<int>>& areas);

} // namespace vornix::test
