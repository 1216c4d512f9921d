#pragma once

#include <cmath>

namespace vornix::resources {

/**
    The on-screen keyboard's geometry, shared by the picture generator that draws its keys
    and the keyboard's hit test that plays them, so that the key a musician sees under the
    mouse is the key that plays.

    The keys are drawn in perspective: the front row is the picture's full width, and each
    row above it narrows about the centre, by `narrowing` pixels at the top edge. Positions
    "in the front row" are those the perspective is undone to. There, 29 white keys share
    690 px from x 5 (`whiteRowStart`); the black-key row (everything above the black keys'
    front end, `frontRow`) has one key step per black key, starting 10 px further right.
*/
namespace keyboard {

constexpr int lowestNote = 36;
constexpr int highestNote = 84;

/** The picture's size: the strips of the resource table side by side. */
constexpr int width = 693;
constexpr int height = 126;

/** Where the black keys end and the front of the white keys begins. */
constexpr int frontRow = 74;
/** How much narrower the picture's top edge is than its bottom edge. */
constexpr float narrowing = 42.0f;

constexpr int whiteKeys = 29;
constexpr float whiteRowWidth = 690.0f;
constexpr float whiteRowStart = 5.0f;
constexpr float blackRowStart = 15.0f;
/** One white key's width in the front row, and its inverse. */
constexpr float keyStep = whiteRowWidth / (float) whiteKeys;
constexpr float whiteKeysPerPixel = (float) whiteKeys / whiteRowWidth;

/** The front-row position of the point (x, y) of a keyboard w x h: the perspective undone. */
inline float frontRowPosition (int x, int y, int w, int h)
{
    const float fw = (float) w;
    const float depth = (float) (h - y) / (float) h;
    return ((float) x - 0.5f * fw) * fw / (fw - depth * narrowing) + (float) (w / 2);
}

/** Where the front-row position f lies in row y of the picture: the perspective applied. */
inline float inPerspective (float f, float y)
{
    const float w = (float) width;
    const float scale = (w - ((float) height - y) / (float) height * narrowing) / w;
    return (f - std::floor (w / 2.0f)) * scale + w / 2.0f;
}

} // namespace keyboard

} // namespace vornix::resources
