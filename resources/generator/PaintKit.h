#pragma once

#include "Palette.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <string>

namespace vornix::resources {

/** The pinned faces the pictures are lettered with (DejaVu, read from its font files). */
struct Fonts
{
    /** Loads DejaVuSans.ttf, DejaVuSans-Bold.ttf and DejaVuSansCondensed-Bold.ttf. */
    explicit Fonts (const std::string& folder);

    /** Module titles: condensed bold capitals, 1 px letter spacing. */
    juce::Font title (float size = 11.0f) const;
    /** Control and jack labels: condensed bold capitals. */
    juce::Font label (float size = 9.0f) const;
    /** Values and lists: regular. */
    juce::Font value (float size = 11.0f) const;
    juce::Font bold (float size) const;

    juce::Typeface::Ptr regular, boldFace, condensedBold;
};

/** A seeded generator, so that every grain and texture is the same on every build. */
class Seeded
{
public:
    explicit Seeded (std::uint32_t seed) : state (seed != 0 ? seed : 0x9e3779b9u) {}

    /** Uniform in [0, 1). */
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) (state >> 8) / 16777216.0f;
    }
    /** Uniform in [-1, 1). */
    float signedNext() { return next() * 2.0f - 1.0f; }

private:
    std::uint32_t state;
};

/** Text with its left end at x and its baseline at y, on whole pixels. */
void drawTextAt (juce::Graphics& g, const juce::String& text, const juce::Font& font, float x, float baseline);
/** Text centred on cx with its baseline at y, on whole pixels. */
void drawTextCentred (juce::Graphics& g, const juce::String& text, const juce::Font& font, float cx, float baseline);
/** Text centred in a box, its cap height centred vertically. */
void drawTextInBox (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box);
float textWidth (const juce::String& text, const juce::Font& font);
/** The height of a capital above the baseline. */
float capHeight (const juce::Font& font);

/** A jack's hex nut and hole centred at (cx, cy): lit on its upper faces. */
void drawNut (juce::Graphics& g, float cx, float cy, float nutRadius, float holeRadius);
/** A sunken slot (#15171a) with a 1 px highlight below it. */
void drawSlot (juce::Graphics& g, juce::Rectangle<float> slot);
/** A soft shadow of a shape, offset down and to the right. */
void drawSoftShadow (juce::Graphics& g, const juce::Path& shape, float offsetX, float offsetY, float radius, float opacity);
/** A flat dark button cap with a 1 px highlight on its upper edge and its shadow below;
    pressed, it lies 1 px lower and darker. */
void drawButtonCap (juce::Graphics& g, juce::Rectangle<float> cap, bool pressed, float corner = 2.5f);
/** A small screw head seen from the front, lit from the top left. */
void drawScrew (juce::Graphics& g, float cx, float cy, float radius, float angle);

/** The point at angle degrees clockwise from straight down, radius from (cx, cy). */
juce::Point<float> pointAtAngle (float cx, float cy, float radius, float degrees);
/** An arc from one angle to another, both clockwise from straight down. */
juce::Path arcBetween (float cx, float cy, float radius, float fromDegrees, float toDegrees);

} // namespace vornix::resources
