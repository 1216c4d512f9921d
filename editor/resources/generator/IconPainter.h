#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace vornix::resources {

/** Strokes one of the editor's small icons (curve tools, undo, page layouts, files) into
    box in colour. */
void drawIcon (juce::Graphics& g, const std::string& icon, juce::Rectangle<float> box, juce::Colour colour);

/** One period of a waveform ("sine", "saw", "square" or "tri") filling box. */
juce::Path waveformPath (const std::string& shape, juce::Rectangle<float> box);

} // namespace vornix::resources
