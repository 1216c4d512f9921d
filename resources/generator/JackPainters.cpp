// What a jack draws over the panel's printed nut: the bypass mark of an input and the
// amount ring of a modulation input.

#include "Painters.h"

#include <cmath>

namespace vornix::resources {

void paintJackBypass (juce::Graphics& g, const PictureEntry& entry, int, const PictureContext&)
{
    // A red bar across the hole: the input has no source at all.
    const float cx = (float) entry.width / 2.0f;
    const float cy = (float) entry.height / 2.0f;
    juce::Path bar;
    bar.startNewSubPath (cx - 5.5f, cy + 5.5f);
    bar.lineTo (cx + 5.5f, cy - 5.5f);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.strokePath (bar, juce::PathStrokeType (4.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (palette::lampOn);
    g.strokePath (bar, juce::PathStrokeType (2.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void paintModulationRing (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext&)
{
    // The amount runs from -1 (frame 0) to +1 (frame 63) around a ring open at the bottom;
    // none points straight up.
    const float cx = (float) entry.width / 2.0f;
    const float cy = (float) entry.height / 2.0f;
    const float radius = (float) entry.width / 2.0f - 1.4f;
    const float amount = (float) frame / (float) (entry.frames - 1) * 2.0f - 1.0f;
    const float centre = 180.0f;
    const float angle = centre + amount * 150.0f;

    g.setColour (juce::Colour (0xff101113));
    g.strokePath (arcBetween (cx, cy, radius, 30.0f, 330.0f), juce::PathStrokeType (2.6f, juce::PathStrokeType::curved,
                                                                                    juce::PathStrokeType::rounded));
    if (std::abs (amount) > 0.02f)
    {
        g.setColour (amount > 0.0f ? palette::accent (Family::sources) : palette::accent (Family::effects));
        g.strokePath (arcBetween (cx, cy, radius, std::min (angle, centre), std::max (angle, centre)),
                      juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    }
    const auto inner = pointAtAngle (cx, cy, radius - 1.6f, centre);
    const auto outer = pointAtAngle (cx, cy, radius + 1.3f, centre);
    g.setColour (palette::silk);
    g.drawLine (inner.x, inner.y, outer.x, outer.y, 1.0f);
}

} // namespace vornix::resources
