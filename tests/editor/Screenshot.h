#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace vornix::test {

/** The whole screen of an X display as xwd sees it (what a user would see), or an invalid
    image when xwd fails. */
juce::Image takeScreenshot (const std::string& displayName);

/** Reads an X window dump (xwd's format, 24 or 32 bits per pixel, true colour). */
juce::Image readWindowDump (const juce::MemoryBlock& dump);

/** Writes an image as a PNG test artefact under the build's artefact folder; its path. */
juce::File saveArtefact (const juce::Image& image, const juce::String& name);

/** The number of pixels of region (in image a, at offset) that differ from image b. */
int countDifferences (const juce::Image& a, juce::Point<int> offset, const juce::Image& b);

} // namespace vornix::test
