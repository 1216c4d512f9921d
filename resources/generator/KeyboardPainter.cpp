// The on-screen keyboard, cut into the strips of the resource table: each strip's eight
// frames show its (up to) three notes in every combination of pressed and released.
//
// The keys are drawn in the perspective that the keyboard's hit test undoes (the geometry
// both share is in KeyboardGeometry.h), so that the key a musician sees under the mouse is
// the key that plays. A key edge the strips cannot show where the perspective puts it (a
// strip shows at most three notes) is kept inside them, and bends there.

#include "KeyboardGeometry.h"
#include "Painters.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace vornix::resources {

namespace {

using keyboard::inPerspective;

constexpr float keyboardHeight = (float) keyboard::height;
/** The black keys reach down to the hit test's black-key row. */
constexpr float blackLength = (float) keyboard::frontRow;
/** A black key's width at its front end, in front-row pixels. */
constexpr float blackWidth = 13.0f;

/** A key edge: straight from the top to the black keys' front end and from there to the front. */
struct Edge
{
    float top, middle, front;

    float at (float y) const
    {
        if (y <= blackLength)
            return top + (middle - top) * y / blackLength;
        return middle + (front - middle) * (y - blackLength) / (keyboardHeight - blackLength);
    }

    Edge shifted (float dx) const { return { top + dx, middle + dx, front + dx }; }
};

struct Key
{
    int note;
    bool black;
    Edge left, right;
};

bool isBlack (int note)
{
    const int n = note % 12;
    return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

/** The front-row position f in perspective, kept within low..high at the three rows. */
Edge perspectiveEdge (float f, float low, float high)
{
    const auto inside = [&] (float y) { return std::clamp (inPerspective (f, y), low, high); };
    return { inside (0.0f), inside (blackLength), inside (keyboardHeight) };
}

/** The keys in perspective, each one kept inside the strips that show its note. */
std::vector<Key> layKeys (const std::vector<PictureEntry>& pictures)
{
    std::map<int, std::pair<float, float>> allowed;
    for (const PictureEntry& strip : pictures)
    {
        if (strip.picture != PictureKind::keys)
            continue;
        const float x = (float) strip.arguments.x;
        for (const int note : { strip.arguments.a, strip.arguments.b, strip.arguments.c })
        {
            auto [it, added] = allowed.emplace (note, std::make_pair (x, x + (float) strip.width));
            if (! added)
                it->second = { std::min (it->second.first, x), std::max (it->second.second, x + (float) strip.width) };
        }
    }

    std::vector<int> whites;
    for (int n = keyboard::lowestNote; n <= keyboard::highestNote; ++n)
        if (! isBlack (n))
            whites.push_back (n);
    // Edge i is the left edge of white key i; the last one is the keyboard's right end.
    std::vector<Edge> edges;
    for (std::size_t i = 0; i <= whites.size(); ++i)
    {
        const bool first = i == 0, last = i == whites.size();
        const float low = first ? 0.0f : last ? allowed[whites.back()].first : allowed[whites[i]].first;
        const float high = last ? allowed[whites.back()].second - 1.0f : first ? allowed[whites[0]].second : allowed[whites[i - 1]].second;
        edges.push_back (perspectiveEdge (keyboard::whiteRowStart + keyboard::keyStep * (float) i, low, high));
    }

    std::vector<Key> keys;
    for (std::size_t i = 0; i < whites.size(); ++i)
        keys.push_back ({ whites[i], false, edges[i], edges[i + 1] });
    for (std::size_t i = 1; i < whites.size(); ++i)
    {
        const int note = whites[i] - 1;
        if (! isBlack (note))
            continue;
        // Centred in its part of the black-key row, moved sideways where its strips end.
        const float centre = keyboard::blackRowStart + keyboard::keyStep * ((float) i - 0.5f);
        const float low = allowed[note].first, high = allowed[note].second;
        const auto placed = [&] (float y)
        {
            const float left = inPerspective (centre - blackWidth / 2.0f, y);
            const float width = inPerspective (centre + blackWidth / 2.0f, y) - left;
            const float kept = std::clamp (left, low + 0.5f, high - 0.5f - width);
            return std::make_pair (kept, kept + width);
        };
        const auto [topLeft, topRight] = placed (0.0f);
        const auto [endLeft, endRight] = placed (blackLength);
        keys.push_back ({ note, true, { topLeft, endLeft, endLeft }, { topRight, endRight, endRight } });
    }
    return keys;
}

/** The part of a key between rows y0 and y1, its sides moved inwards by inset. */
juce::Path band (const Key& key, float y0, float y1, float inset = 0.0f)
{
    juce::Path path;
    path.startNewSubPath (key.left.at (y0) + inset, y0);
    path.lineTo (key.right.at (y0) - inset, y0);
    if (y0 < blackLength && blackLength < y1)
        path.lineTo (key.right.at (blackLength) - inset, blackLength);
    path.lineTo (key.right.at (y1) - inset, y1);
    path.lineTo (key.left.at (y1) + inset, y1);
    if (y0 < blackLength && blackLength < y1)
        path.lineTo (key.left.at (blackLength) + inset, blackLength);
    path.closeSubPath();
    return path;
}

/** The 1 px line along a key's left edge, moved right by offset. */
juce::Path leftLine (const Key& key, float y0, float y1, float offset = 0.0f)
{
    return band ({ key.note, key.black, key.left.shifted (offset), key.left.shifted (offset + 1.0f) }, y0, y1);
}

void drawWhite (juce::Graphics& g, const Key& key, bool lit)
{
    g.setGradientFill (juce::ColourGradient (palette::ivory, 0.0f, 0.0f, juce::Colour (0xffe2ddcf), 0.0f, keyboardHeight, false));
    g.fillPath (band (key, 0.0f, keyboardHeight));
    // The front lip of the key.
    g.setColour (juce::Colour (0xffd3cdbd));
    g.fillPath (band (key, keyboardHeight - 7.0f, keyboardHeight));
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.fillPath (band (key, keyboardHeight - 7.0f, keyboardHeight - 6.0f));
    // The gap to the key on the left: lit with the key, so that the whole keyboard lights.
    g.setColour (palette::keyGap);
    g.fillPath (leftLine (key, 0.0f, keyboardHeight));
    if (lit)
    {
        g.setColour (palette::keyLit.withAlpha (0.6f));
        g.fillPath (band (key, 0.0f, keyboardHeight));
    }
    // The shade where the key slides under the rail.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.0f), 0.0f, 6.0f, false));
    g.fillPath (band (key, 0.0f, 6.0f));
}

void drawBlack (juce::Graphics& g, const Key& key, bool lit)
{
    const juce::Path body = band (key, 0.0f, blackLength).createPathWithRoundedCorners (1.5f);
    // Its shadow on the white keys, down and to the right.
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    g.fillPath (body, juce::AffineTransform::translation (1.5f, 2.0f));
    g.setColour (palette::ebony);
    g.fillPath (body);
    // The top face, lit at its far end, and the sloped front face.
    const float faceEnd = blackLength - 7.0f;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3e44), 0.0f, 0.0f, juce::Colour (0xff1c1d20), 0.0f, faceEnd, false));
    g.fillPath (band (key, 0.0f, faceEnd, 2.0f));
    g.setColour (juce::Colour (0xff2c2e33));
    g.fillPath (band (key, faceEnd, faceEnd + 6.0f, 1.0f));
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.fillPath (band (key, faceEnd, faceEnd + 1.0f, 2.0f));
    g.fillPath (leftLine (key, 0.0f, faceEnd, 2.0f));
    if (lit)
    {
        g.setColour (palette::keyLit.withAlpha (0.6f));
        g.fillPath (body);
    }
}

} // namespace

void paintKeys (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext& context)
{
    static const std::vector<Key> keys = layKeys (context.pictures);
    const int notes[3] = { entry.arguments.a, entry.arguments.b, entry.arguments.c };
    std::set<int> lit;
    for (int i = 0; i < 3; ++i)
        if ((frame & (4 >> i)) != 0)
            lit.insert (notes[i]);

    g.fillAll (juce::Colour (0xff101113));
    g.setOrigin (-entry.arguments.x, 0);
    for (const Key& key : keys)
        if (! key.black)
            drawWhite (g, key, lit.count (key.note) > 0);
    for (const Key& key : keys)
        if (key.black)
            drawBlack (g, key, lit.count (key.note) > 0);
}

} // namespace vornix::resources
