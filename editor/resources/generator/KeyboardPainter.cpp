// The on-screen keyboard, cut into the strips of the resource table: each strip's eight
// frames show its (up to) three notes in every combination of pressed and released.

#include "Painters.h"

#include <algorithm>
#include <set>

namespace vornix::resources {

namespace {

constexpr int lowestNote = 36;
constexpr int highestNote = 84;
constexpr float keyboardHeight = 126.0f;
/** The black keys reach down to the hit test's black-key row. */
constexpr float blackLength = 74.0f;

struct Key
{
    int note;
    bool black;
    float left, right;
};

bool isBlack (int note)
{
    const int n = note % 12;
    return n == 1 || n == 3 || n == 6 || n == 8 || n == 10;
}

/** The keys' places: 29 white keys of 690 / 29 px from x 5, each key moved where needed so
    that it lies inside the strips that show it. */
std::vector<Key> layKeys (const std::vector<PictureEntry>& pictures)
{
    std::map<int, std::pair<float, float>> allowed;
    for (const PictureEntry& strip : pictures)
    {
        if (strip.picture != "keys")
            continue;
        const float x = (float) toInt (argument (strip, "x"));
        for (const char* key : { "a", "b", "c" })
        {
            const int note = toInt (argument (strip, key));
            auto [it, added] = allowed.emplace (note, std::make_pair (x, x + (float) strip.width));
            if (! added)
                it->second = { std::min (it->second.first, x), std::max (it->second.second, x + (float) strip.width) };
        }
    }

    std::vector<int> whites;
    for (int n = lowestNote; n <= highestNote; ++n)
        if (! isBlack (n))
            whites.push_back (n);
    const float step = 690.0f / (float) whites.size();
    std::vector<float> bounds (whites.size() + 1);
    bounds[0] = 5.0f;
    bounds.back() = allowed[whites.back()].second - 1.0f;
    for (std::size_t i = 1; i < whites.size(); ++i)
    {
        const float uniform = 5.0f + step * (float) i;
        bounds[i] = std::clamp (uniform, allowed[whites[i]].first, allowed[whites[i - 1]].second);
    }

    std::vector<Key> keys;
    for (std::size_t i = 0; i < whites.size(); ++i)
        keys.push_back ({ whites[i], false, bounds[i], bounds[i + 1] });
    for (std::size_t i = 1; i < whites.size(); ++i)
    {
        const int note = whites[i] - 1;
        if (! isBlack (note))
            continue;
        const auto [low, high] = allowed[note];
        float left = std::round (bounds[i]) - 6.5f;
        left = std::clamp (left, low + 0.5f, high - 0.5f - 13.0f);
        keys.push_back ({ note, true, left, left + 13.0f });
    }
    return keys;
}

void drawWhite (juce::Graphics& g, const Key& key, bool lit)
{
    const juce::Rectangle<float> r (key.left, 0.0f, key.right - key.left, keyboardHeight);
    g.setGradientFill (juce::ColourGradient (palette::ivory, 0.0f, 0.0f, juce::Colour (0xffe2ddcf), 0.0f, keyboardHeight, false));
    g.fillRect (r);
    // The front lip of the key.
    g.setColour (juce::Colour (0xffd3cdbd));
    g.fillRect (r.withTop (keyboardHeight - 7.0f));
    g.setColour (juce::Colours::white.withAlpha (0.8f));
    g.fillRect (r.getX(), keyboardHeight - 7.0f, r.getWidth(), 1.0f);
    if (lit)
    {
        g.setColour (palette::keyLit.withAlpha (0.6f));
        g.fillRect (r);
    }
    // The gap to the key on the left, and the shade where the key slides under the rail.
    g.setColour (palette::keyGap);
    g.fillRect (key.left, 0.0f, 1.0f, keyboardHeight);
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.35f), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.0f), 0.0f, 6.0f, false));
    g.fillRect (r.withHeight (6.0f));
}

void drawBlack (juce::Graphics& g, const Key& key, bool lit)
{
    const juce::Rectangle<float> r (key.left, 0.0f, key.right - key.left, blackLength);
    // Its shadow on the white keys, down and to the right.
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    g.fillRoundedRectangle (r.translated (1.5f, 2.0f), 1.5f);
    g.setColour (palette::ebony);
    g.fillRoundedRectangle (r, 1.5f);
    // The top face, lit at its far end, and the sloped front face.
    const juce::Rectangle<float> top = r.reduced (2.0f, 0.0f).withTrimmedBottom (7.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3e44), 0.0f, 0.0f, juce::Colour (0xff1c1d20), 0.0f, top.getBottom(),
                                             false));
    g.fillRect (top);
    g.setColour (juce::Colour (0xff2c2e33));
    g.fillRect (r.getX() + 1.0f, top.getBottom(), r.getWidth() - 2.0f, 6.0f);
    g.setColour (juce::Colours::white.withAlpha (0.25f));
    g.fillRect (top.getX(), top.getBottom(), top.getWidth(), 1.0f);
    g.fillRect (top.getX(), 0.0f, 1.0f, top.getBottom());
    if (lit)
    {
        g.setColour (palette::keyLit.withAlpha (0.6f));
        g.fillRoundedRectangle (r, 1.5f);
    }
}

} // namespace

void paintKeys (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext& context)
{
    static const std::vector<Key> keys = layKeys (context.pictures);
    const int notes[3] = { toInt (argument (entry, "a")), toInt (argument (entry, "b")), toInt (argument (entry, "c")) };
    std::set<int> lit;
    for (int i = 0; i < 3; ++i)
        if ((frame & (4 >> i)) != 0)
            lit.insert (notes[i]);

    g.fillAll (juce::Colour (0xff101113));
    g.setOrigin (-toInt (argument (entry, "x")), 0);
    for (const Key& key : keys)
        if (! key.black)
            drawWhite (g, key, lit.count (key.note) > 0);
    for (const Key& key : keys)
        if (key.black)
            drawBlack (g, key, lit.count (key.note) > 0);
}

} // namespace vornix::resources
