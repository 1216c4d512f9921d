#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace vornix::resources {

/** Strokes one of the editor's small icons (curve tools, undo, page layouts, files) into
    box in colour. */
void drawIcon (juce::Graphics& g, const std::string& icon, juce::Rectangle<float> box, juce::Colour colour);

} // namespace vornix::resources
