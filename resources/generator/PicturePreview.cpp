/*
 * Builds two check images from the finished widget pictures: a sheet with the frames of each
 * picture that isn't a skin, and a mock-up of the whole instrument panel. Both go through
 * drawFrame, which cuts one frame out of a vertical strip after keyed has cleared the green
 * background. The contact sheet is laid out completely before it is drawn, because its height
 * depends on the layout. The panel mock-up copies skin 1000 first and stacks the widgets on top,
 * so drawing order decides what covers what. Pictures are fetched with at(), so a missing id
 * throws instead of leaving a gap.
 */
#include "PicturePreview.h"

#include "SkinParts.h"

#include <set>

namespace vornix::resources {

namespace {

/** A picture as a widget draws it transparently: pure green left out. */
juce::Image keyed (const juce::Image& picture)
{
    juce::Image out = picture.convertedToFormat (juce::Image::ARGB);
    // Conversion hands back the same shared pixels when the picture is already ARGB, so without
    // this copy the loop below would erase the key colour in the caller's picture. Only exact
    // matches are cleared; a pixel blended with the key stays.
    out.duplicateIfShared();
    juce::Image::BitmapData data (out, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (data.getPixelColour (x, y) == palette::key)
                data.setPixelColour (x, y, juce::Colours::transparentBlack);
    return out;
}

// Frames lie one below another in the strip. The whole strip is drawn shifted up by the frames
// before the wanted one, and the clip hides the rest: frame 2 at height 32 moves it up 64 rows,
// leaving rows 64 to 95 in view. The saved state keeps clip and opacity from leaking into the next
// call.
void drawFrame (juce::Graphics& g, const juce::Image& picture, int frameHeight, int frame, int x, int y, int width, float alpha = 1.0f)
{
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (x, y, width, frameHeight);
    g.setOpacity (alpha);
    g.drawImageAt (keyed (picture), x, y - frame * frameHeight);
}

} // namespace

juce::Image contactSheet (const std::vector<PictureEntry>& table, const std::map<std::string, juce::Image>& pictures, const Fonts& fonts)
{
    constexpr int sheetWidth = 1400;
    constexpr int gap = 8;
    struct Placement
    {
        // Points into the caller's table, which must stay unchanged until the sheet is drawn.
        const PictureEntry* entry;
        int x, y, columns;
    };
    std::vector<Placement> placements;
    int x = gap, y = gap + 12, rowHeight = 0;
    for (const PictureEntry& entry : table)
    {
        if (entry.picture == PictureKind::skin)
            continue;
        // As many columns as fit, each frame with 2 pixels of spacing, but at least one. Width 30
        // gives 1384 / 32 = 43 columns, and 100 frames then need (100 + 42) / 43 = 3 rows.
        const int columns = std::max (1, std::min (entry.frames, (sheetWidth - 2 * gap) / (entry.width + 2)));
        const int rows = (entry.frames + columns - 1) / columns;
        const int blockWidth = columns * (entry.width + 2);
        // The extra 12 rows hold the id above the frames.
        const int blockHeight = rows * (entry.height + 2) + 12;
        // A block of the full 1384 pixels starting at x = 8 ends exactly at the limit of 1392 and
        // still fits.
        if (x + blockWidth > sheetWidth - gap)
        {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        placements.push_back ({ &entry, x, y, columns });
        // Narrow pictures still take 30 pixels, which leaves some room for the id.
        x += std::max (blockWidth, 30) + gap;
        rowHeight = std::max (rowHeight, blockHeight);
    }
    juce::Image sheet (juce::Image::RGB, sheetWidth, y + rowHeight + gap, true);
    juce::Graphics g (sheet);
    g.fillAll (skinColours (0).ground);
    const juce::Font label = fonts.label (9.0f);
    for (const Placement& p : placements)
    {
        const PictureEntry& entry = *p.entry;
        g.setColour (palette::secondary);
        drawTextAt (g, entry.id, label, (float) p.x, (float) p.y + 8.0f);
        for (int frame = 0; frame < entry.frames; ++frame)
        {
            const int fx = p.x + (frame % p.columns) * (entry.width + 2);
            const int fy = p.y + 12 + (frame / p.columns) * (entry.height + 2);
            drawFrame (g, pictures.at (entry.id), entry.height, frame, fx, fy, entry.width);
        }
    }
    return sheet;
}

juce::Image panelPreview (const std::map<std::string, juce::Image>& pictures, const PictureContext& context)
{
    const juce::Image& skin = pictures.at ("1000");
    juce::Image preview (juce::Image::RGB, skin.getWidth(), skin.getHeight(), true);
    juce::Graphics g (preview);
    g.drawImageAt (skin, 0, 0);
    const DescriptorTables& d = context.descriptors;
    // Descriptors hold picture ids as numbers, while the map is keyed by text.
    const auto picture = [&pictures] (int id) -> const juce::Image& { return pictures.at (std::to_string (id)); };
    // The clamp matters at the top end: a value of 1 would otherwise give a frame one past the
    // last.
    const auto frameOf = [] (float value, int frames) { return juce::jlimit (0, frames - 1, (int) (value * (float) frames)); };
    const std::set<int> chord { 60, 64, 67 };
    int count = 0;
    for (const LayoutItem& item : context.layout)
    {
        const int x = item.x;
        const int y = item.y + toolbarHeight + panelTop (item.panel);
        // Counts items of every kind, so the patterns derived from it below depend on the order of
        // the layout.
        ++count;
        switch (item.kind)
        {
            case LayoutKind::knob:
            {
                const KnobGeometry& k = descriptorOf (d.knobs, item);
                // Sprung knobs rest in the middle; the others cycle through 0.25, 0.5 and 0.75.
                const float value = k.springBack ? 0.5f : 0.25f + 0.5f * (float) (count % 3) / 2.0f;
                int frame = frameOf (value, k.frames);
                if (k.invertedStrip)
                    frame = k.frames - 1 - frame;
                // Drawn first, so this half-transparent picture lies beneath the knob despite its
                // field's name.
                if (k.overlay.has_value())
                    drawFrame (g, picture (*k.overlay), k.height, frame, x, y, k.width, 0.5f);
                drawFrame (g, picture (k.strip), k.height, frame, x, y, k.width);
                break;
            }
            case LayoutKind::slider:
            {
                const SliderGeometry& s = descriptorOf (d.sliders, item);
                const float value = s.steps >= 2 ? 0.0f : 0.3f + 0.4f * (float) (count % 4) / 3.0f;
                // Measured from the high end. A stepped slider has value 0, so pos equals travel:
                // a vertical handle sits at its lowest point, a horizontal one at x itself.
                const int pos = (int) ((1.0 - value) * s.travel);
                const int hx = s.horizontal ? x + s.travel - pos : x + s.handleX;
                const int hy = s.horizontal ? y : y + pos + s.handleY;
                // On a vertical slider the handle offsets move the picture and are taken off its
                // size as well; a horizontal one uses neither.
                const int hw = s.handleWidth - (s.horizontal ? 0 : s.handleX);
                const int hh = s.handleHeight - (s.horizontal ? 0 : s.handleY);
                if (s.shadow.has_value())
                    drawFrame (g, picture (*s.shadow), hh, 0, hx, hy, hw, 0.5f);
                drawFrame (g, picture (s.handle), hh, 0, hx, hy, hw);
                break;
            }
            case LayoutKind::toggle:
            case LayoutKind::kick:
            case LayoutKind::lamp:
            {
                const SwitchGeometry& s = descriptorOf (d.switches, item);
                // Lamps alternate between off and lit; other switches show their rest position,
                // which is the last frame of an inverted strip.
                const int frame = item.kind == LayoutKind::lamp ? count % 2 : (s.inverted ? s.frames - 1 : 0);
                if (s.overlay.has_value())
                    drawFrame (g, picture (*s.overlay), s.height, frame, x, y, s.width, 0.5f);
                drawFrame (g, picture (s.strip), s.height, frame, x, y, s.width);
                break;
            }
            case LayoutKind::button:
                drawFrame (g, picture (descriptorOf (d.buttons, item).strip), 16, 0, x, y, 18);
                break;
            case LayoutKind::modulationInput:
            {
                const JackGeometry& j = descriptorOf (d.jacks, item);
                if (j.plugImage.has_value())
                    drawFrame (g, picture (*j.plugImage), j.height, 31 + 12 * (count % 3), x, y, j.width);
                break;
            }
            case LayoutKind::input:
            {
                const JackGeometry& j = descriptorOf (d.jacks, item);
                if (item.id == 196 && j.bypassImage.has_value())
                    drawFrame (g, picture (*j.bypassImage), j.height, 0, x, y, j.width);
                break;
            }
            default:
                break;
        }
    }
    for (const PictureEntry& strip : context.pictures)
    {
        if (strip.picture != PictureKind::keys)
            continue;
        // One bit for each of the strip's three keys. With a, b and c at 60, 62 and 64, the first
        // and last are in the chord, giving 4 + 1 = frame 5.
        int frame = 0;
        if (chord.count (strip.arguments.a) > 0)
            frame |= 4;
        if (chord.count (strip.arguments.b) > 0)
            frame |= 2;
        if (chord.count (strip.arguments.c) > 0)
            frame |= 1;
        drawFrame (g, pictures.at (strip.id), 126, frame, 200 + strip.arguments.x, 57 + toolbarHeight + panelTop (Panel::keyboard),
                   strip.width);
    }
    // The tracking flap closed, the effects flap half open.
    drawFrame (g, pictures.at ("1011"), 127, 0, 632, 370 + toolbarHeight, 247);
    drawFrame (g, pictures.at ("1004"), 125, 0, 42, 371 + toolbarHeight, 175);
    return preview;
}

} // namespace vornix::resources
