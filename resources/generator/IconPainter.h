#pragma once

#include "ResourceTable.h"

#include <juce_graphics/juce_graphics.h>

namespace vornix::resources {

/** Strokes one of the curve window's icons (its tools, its curves, undo and redo) into box in
    colour. */
void drawIcon (juce::Graphics& g, CurveIcon icon, juce::Rectangle<float> box, juce::Colour colour);

/** One period of a waveform filling box. */
juce::Path waveformPath (Waveform shape, juce::Rectangle<float> box);

} // namespace vornix::resources
