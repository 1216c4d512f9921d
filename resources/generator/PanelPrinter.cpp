// What the skins print for the widgets of a panel: slots, jack nuts and plates, screens,
// the keyboard's bed and the labels, placed where no widget covers them.

#include "IconPainter.h"
#include "SkinParts.h"

#include <cmath>
#include <iostream>

namespace vornix::resources {

namespace {

juce::Rectangle<float> toFloat (juce::Rectangle<int> r)
{
    return r.toFloat();
}

// Finds the section by the item's top-left corner alone, so an item may stick out of it. The right
// and bottom edges do not count as inside: in a section from 0 to 100, x = 99 belongs to it and x
// = 100 to its neighbour. The first match wins, and the result points into modules. It is null
// when no section holds the corner.
const ModuleFrame* sectionOf (const LayoutItem& item, const std::vector<ModuleFrame>& modules)
{
    const auto bounds = juce::Point<int> (item.x, item.y);
    for (const ModuleFrame& m : modules)
        if (m.panel == item.panel && juce::Rectangle<int> (m.x, m.y, m.width, m.height).contains (bounds))
            return &m;
    return nullptr;
}

juce::Rectangle<int> sectionBounds (const ModuleFrame& m)
{
    return { m.x, m.y, m.width, m.height };
}

/** The title strip of a section with a title. */
juce::Rectangle<int> titleStrip (const ModuleFrame& m)
{
    // The 16 px hold what printModuleFrames prints: the title's baseline at 11 and the accent rule
    // from 13 to 16. Without a title the strip is empty and keeps no label away.
    return { m.x, m.y, m.width, m.title.empty() ? 0 : 16 };
}

void drawSliderMarks (juce::Graphics& g, const LayoutItem& item, const SliderGeometry& s)
{
    // The slot runs where the middle of the handle's block travels.
    const float blockX = ((float) s.handleWidth - (s.handleWidth < 12 || s.handleHeight < 12 ? 1.5f : 2.0f)) / 2.0f + 0.5f;
    // Small handles, under 12 px either way, take off less before halving: a height of 10 gives
    // 4.75 in a narrow handle, and one of 20 on a handle at least 12 px wide gives 9.25.
    const float blockY = ((float) s.handleHeight - (s.handleWidth < 12 || s.handleHeight < 12 ? 1.5f : 2.5f)) / 2.0f + 0.5f;
    const bool selector = s.handleWidth < 12 || s.handleHeight < 12;
    const float thickness = selector ? 3.0f : 4.0f;
    // A slider without steps gets 11 marks. There are at least two positions either way, so the
    // division by positions - 1 below is never by zero.
    const int positions = s.steps >= 2 ? s.steps : 11;
    if (s.horizontal)
    {
        const float y = (float) item.y + blockY;
        const float x0 = (float) item.x + blockX;
        // The slot runs 2 px past the travel at each end.
        drawSlot (g, { x0 - 2.0f, y - thickness / 2.0f, (float) s.travel + 4.0f, thickness });
        for (int i = 0; i < positions; ++i)
        {
            // Rounded down so that a 1 px mark fills one whole column of pixels. A travel of 50
            // with 11 positions puts a mark every 5 px.
            const float x = std::floor (x0 + (float) s.travel * (float) i / (float) (positions - 1));
            // The ends are major marks. The middle, mark 5 of 0 to 10, is one only on a slider
            // without steps.
            const bool major = i == 0 || i == positions - 1 || (s.steps < 2 && i == positions / 2);
            // Only below the slot: its label is engraved above it.
            g.setColour (major ? palette::silk : palette::secondary);
            const float length = selector ? 2.0f : (major ? 4.0f : 3.0f);
            g.fillRect (x, y + thickness / 2.0f + 1.0f, 1.0f, length);
        }
    }
    else
    {
        const float x = (float) item.x + blockX;
        const float y0 = (float) item.y + blockY;
        drawSlot (g, { x - thickness / 2.0f, y0 - 2.0f, thickness, (float) s.travel + 4.0f });
        for (int i = 0; i < positions; ++i)
        {
            const float y = std::floor (y0 + (float) s.travel * (float) i / (float) (positions - 1));
            const bool major = i == 0 || i == positions - 1 || (s.steps < 2 && i == positions / 2);
            g.setColour (major ? palette::silk : palette::secondary);
            const float length = selector ? 2.0f : (major ? 4.0f : 3.0f);
            // A vertical slider is marked on both sides, with 1 px left clear between slot and
            // mark.
            g.fillRect (x - thickness / 2.0f - 1.0f - length, y, length, 1.0f);
            g.fillRect (x + thickness / 2.0f + 1.0f, y, length, 1.0f);
        }
    }
}

// Prints a jack from the bottom up: plate, shadow, nut. A modulation input is the same drawing
// with a smaller nut and hole.
void drawJack (juce::Graphics& g, const LayoutItem& item, juce::Rectangle<int> bounds)
{
    const float cx = (float) bounds.getX() + (float) bounds.getWidth() / 2.0f;
    const float cy = (float) bounds.getY() + (float) bounds.getHeight() / 2.0f;
    if (item.kind == LayoutKind::output)
    {
        // Outputs sit on a lighter plate, so that a cable's start is seen at a glance.
        const juce::Rectangle<float> plate = toFloat (bounds).expanded (2.0f);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRoundedRectangle (plate.translated (0.5f, 1.0f), 4.0f);
        g.setColour (palette::outputPlate);
        g.fillRoundedRectangle (plate, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.14f));
        g.fillRect (plate.getX() + 3.0f, plate.getY(), plate.getWidth() - 6.0f, 1.0f);
    }
    const bool modulation = item.kind == LayoutKind::modulationInput;
    g.setColour (juce::Colours::black.withAlpha (0.45f));
    // Slightly larger than the nut and moved down to the right, so a dark rim shows on the side
    // away from the light.
    const float shadow = modulation ? 6.3f : 8.2f;
    g.fillEllipse (cx - shadow + 0.8f, cy - shadow + 1.2f, 2.0f * shadow, 2.0f * shadow);
    drawNut (g, cx, cy, modulation ? 6.2f : 8.0f, modulation ? 2.6f : 3.1f);
}

void drawScreen (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    const auto r = toFloat (bounds);
    g.setColour (juce::Colour (0xff0a0b0d));
    g.fillRect (r);
    g.setColour (juce::Colour (0xff1a2a26));
    // Nine lines each way make ten cells: on the 100 x 91 view the columns are 10 px apart and the
    // rows 9.1.
    for (int i = 1; i < 10; ++i)
    {
        g.fillRect (r.getX() + r.getWidth() * (float) i / 10.0f, r.getY(), 1.0f, r.getHeight());
        g.fillRect (r.getX(), r.getY() + r.getHeight() * (float) i / 10.0f, r.getWidth(), 1.0f);
    }
    g.setColour (juce::Colours::white.withAlpha (0.12f));
    g.fillRect (r.getX(), r.getBottom(), r.getWidth() + 1.0f, 1.0f);
    g.fillRect (r.getRight(), r.getY(), 1.0f, r.getHeight());
    g.setColour (juce::Colours::black);
    g.drawRect (r.expanded (1.0f), 1.0f);
}

/** A pull tab that opens and closes a flap. */
void drawTab (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    // The tab is smaller than its hit zone and sits low in it: in a zone of 20 x 20 it fills x 1
    // to 19 and y 5 to 19.
    const auto r = toFloat (bounds).reduced (1.0f, 3.0f).translated (0.0f, 2.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (r.translated (0.5f, 1.0f), 3.0f);
    g.setGradientFill (juce::ColourGradient (palette::buttonCap.brighter (0.2f), 0.0f, r.getY(), palette::buttonCap.darker (0.3f), 0.0f,
                                             r.getBottom(), false));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (palette::silk);
    const auto c = r.getCentre();
    juce::Path chevrons;
    // The first triangle points up and the second down, mirrored about the centre with 3 px
    // between their bases.
    chevrons.addTriangle (c.x - 3.0f, c.y - 1.5f, c.x + 3.0f, c.y - 1.5f, c.x, c.y - 4.5f);
    chevrons.addTriangle (c.x - 3.0f, c.y + 1.5f, c.x + 3.0f, c.y + 1.5f, c.x, c.y + 4.5f);
    g.fillPath (chevrons);
}

// The parts hang from the top of the box: a baseline at 20, the rule from 23 to 25 and a second
// baseline at 33. That fits the 35 px height itemBounds gives this zone.
void drawLogo (juce::Graphics& g, juce::Rectangle<int> bounds, const Fonts& fonts)
{
    const auto r = toFloat (bounds);
    g.setColour (palette::silk);
    const juce::Font name = fonts.title (15.0f);
    drawTextCentred (g, "VORNAK", name, r.getCentreX(), r.getY() + 20.0f);
    g.setColour (palette::accent (Family::sources));
    // The rule takes its width from textWidth with the same font, so it is as long as the ink of
    // the name above it.
    g.fillRect (r.getCentreX() - textWidth ("VORNAK", name) / 2.0f, r.getY() + 23.0f, textWidth ("VORNAK", name), 2.0f);
    g.setColour (palette::silk);
    drawTextCentred (g, "QUARVEL", fonts.label (9.0f), r.getCentreX(), r.getY() + 33.0f);
}

void drawKeybed (juce::Graphics& g, juce::Rectangle<int> keys)
{
    // The bed shows 2 px at the sides and 5 px above and below the keys, so 693 x 126 becomes 697
    // x 136.
    const auto bed = toFloat (keys).expanded (2.0f, 5.0f);
    g.setColour (juce::Colour (0xff0b0c0e));
    g.fillRoundedRectangle (bed, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRect (bed.getX() + 3.0f, bed.getBottom(), bed.getWidth() - 6.0f, 1.0f);
}

// A label whose place is settled but which is not painted yet; printPanelWidgets gathers these and
// draws them together.
struct Label
{
    juce::String text;
    // When set, the waveform is drawn and the text is ignored.
    std::optional<Waveform> waveform;
    // The room the label takes. For text the baseline lies 1 px above its bottom edge.
    juce::Rectangle<float> box;
};

/** A waveform printed instead of a word: one period in a box of 12 x 7 px. */
constexpr float glyphWidth = 12.0f;
constexpr float glyphHeight = 7.0f;

// Strokes in the colour already set on g. The path gets a box half a pixel smaller on each side,
// 11 x 6 of the 12 x 7 px, to leave room for the width of the line.
void drawWaveform (juce::Graphics& g, Waveform waveform, juce::Rectangle<float> box)
{
    const juce::Path wave = waveformPath (waveform, box.reduced (0.5f));
    g.strokePath (wave, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
}

/** The part of a widget that covers the skin: where a label must not go. */
juce::Rectangle<float> inkOf (const LayoutItem& item, juce::Rectangle<int> bounds, const DescriptorTables& d)
{
    const auto b = toFloat (bounds);
    switch (item.kind)
    {
        case LayoutKind::slider:
        {
            // The handle's block, its shadow included, wherever it travels.
            const SliderGeometry& s = descriptorOf (d.sliders, item);
            // Along its axis the handle covers the travel plus its own length: a travel of 60 and
            // a handle 20 px high give 80, less 1.5 px, so 78.5.
            const float travelled = (float) s.travel + (float) (s.horizontal ? s.handleWidth : s.handleHeight);
            return s.horizontal ? juce::Rectangle<float> (b.getX(), b.getY(), travelled - 1.5f, (float) s.handleHeight - 1.5f)
                                : juce::Rectangle<float> (b.getX(), b.getY(), (float) s.handleWidth - 1.5f, travelled - 1.5f);
        }
        case LayoutKind::input:
            // One pixel less on each side than the widget, so a label may come slightly inside an
            // input's bounds. Modulation inputs take the default and keep their full bounds.
            return b.reduced (1.0f);
        case LayoutKind::output:
            return b.expanded (2.0f);
        default:
            return b;
    }
}

/** Where a label may go around a widget, in the order tried, or where its legend's place puts
    it. */
std::vector<juce::Rectangle<float>> candidates (const LayoutItem& item, juce::Rectangle<int> bounds, float width, float height,
                                                const DescriptorTables& d)
{
    // An output is measured with its plate, so a label beside it clears the plate and not just the
    // nut.
    const auto b = item.kind == LayoutKind::output ? toFloat (bounds).expanded (2.0f) : toFloat (bounds);
    const float cx = b.getCentreX();
    // A jack's nut lies inside its bounds: its label may touch them, which leaves a slider
    // handle resting above the jack clear of the label.
    const float gap = item.isJack() ? 0.0f : 1.0f;
    const juce::Rectangle<float> above (cx - width / 2.0f, b.getY() - gap - height, width, height);
    const juce::Rectangle<float> below (cx - width / 2.0f, b.getBottom() + 1.0f, width, height);
    const juce::Rectangle<float> left (b.getX() - 2.0f - width, b.getCentreY() - height / 2.0f, width, height);
    const juce::Rectangle<float> right (b.getRight() + 2.0f, b.getCentreY() - height / 2.0f, width, height);
    // A legend with a given place yields a single box. Only a free one leaves the switch and gets
    // four to try.
    switch (item.legend.place)
    {
        case LegendPlace::above: return { above };
        case LegendPlace::below: return { below };
        case LegendPlace::left: return { left };
        case LegendPlace::right: return { right };
        case LegendPlace::inside:
        {
            // Engraved above the slot of a horizontal slider: its handle passes over it.
            const SliderGeometry& s = descriptorOf (d.sliders, item);
            // The item is looked up in the slider table, so this place is meant for sliders only.
            return { { b.getX() + (float) s.handleWidth / 2.0f + 1.0f, b.getY() + 1.0f, width, height } };
        }
        case LegendPlace::at:
            // The legend's x is the label's centre and its y the baseline. With y = 50 and a
            // height of 8 the box runs from 43 to 51, and the text is later drawn 1 px above its
            // bottom, at 50 again.
            return { { (float) item.legend.x - width / 2.0f, (float) item.legend.y - height + 1.0f, width, height } };
        case LegendPlace::free: break;
    }
    // Jacks try above first and the other widgets below first; the sides come last for both.
    if (item.isJack())
        return { above, below, right, left };
    return { below, above, right, left };
}

// Boxes that only share an edge do not overlap, which lets a jack's label touch the jack.
bool overlapsAny (juce::Rectangle<float> box, const std::vector<juce::Rectangle<float>>& others)
{
    for (const auto& o : others)
        if (box.intersects (o))
            return true;
    return false;
}

} // namespace

// The one source of a widget's place and size for the skin: both the marks and the search for
// label room use it, so a wrong size here moves both.
juce::Rectangle<int> itemBounds (const LayoutItem& item, const DescriptorTables& d)
{
    const auto at = [&item] (int w, int h) { return juce::Rectangle<int> (item.x, item.y, w, h); };
    // Works for any descriptor with a width and a height, so the four tables need no code of their
    // own.
    const auto sizedAs = [&at] (const auto& geometry) { return at (geometry.width, geometry.height); };
    switch (item.kind)
    {
        case LayoutKind::slider:
            return sizedAs (descriptorOf (d.sliders, item));
        case LayoutKind::knob:
            return sizedAs (descriptorOf (d.knobs, item));
        case LayoutKind::toggle:
        case LayoutKind::kick:
        case LayoutKind::lamp:
            return sizedAs (descriptorOf (d.switches, item));
        case LayoutKind::input:
        case LayoutKind::modulationInput:
        case LayoutKind::output:
            return sizedAs (descriptorOf (d.jacks, item));
        case LayoutKind::button:
            // Kinds from here on have fixed sizes written here instead of a descriptor, so a
            // change to such a widget must be made here too.
            return at (18, 16);
        case LayoutKind::curveView:
            return at (100, 91);
        case LayoutKind::keyboard:
            return at (693, 126);
        case LayoutKind::hitZone:
            // The keyboard panel's zone carries the logo and the others a tab, the same choice
            // printPanelWidgets makes.
            return item.panel == Panel::keyboard ? at (80, 35) : at (20, 20);
    }
    // A kind outside the list gets an empty rectangle, which blocks no label.
    return at (0, 0);
}

// Sections that share a frameGroup share one frame. The frames are all painted before any rule or
// title, since a frame's fill would cover them.
void printModuleFrames (juce::Graphics& g, Panel panel, const SkinColours& colours, const PictureContext& context)
{
    // Each group's rectangle grows to hold its sections: one from x 10 to 60 and one from 60 to
    // 100 give a frame from 10 to 100. Being a map, it has the frames painted in the order of
    // their names, not of the table.
    std::map<std::string, juce::Rectangle<int>> groups;
    for (const ModuleFrame& m : context.modules)
        if (m.panel == panel)
            groups[m.frameGroup] = groups.count (m.frameGroup) ? groups[m.frameGroup].getUnion (sectionBounds (m)) : sectionBounds (m);

    for (const auto& [name, bounds] : groups)
    {
        // Pulled in by half a pixel so that the 1 px outline falls on whole pixels.
        const auto r = toFloat (bounds).reduced (0.5f);
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRoundedRectangle (r.translated (1.0f, 2.0f), 6.0f);
        g.setColour (colours.frameFill);
        g.fillRoundedRectangle (r, 6.0f);
        g.setColour (colours.frameLine);
        g.drawRoundedRectangle (r, 6.0f, 1.0f);
        g.setColour (colours.frameHighlight);
        g.fillRect (r.getX() + 6.0f, r.getY() + 0.5f, r.getWidth() - 12.0f, 1.0f);
    }

    const juce::Font title = context.fonts.title (11.0f);
    for (const ModuleFrame& m : context.modules)
    {
        if (m.panel != panel)
            continue;
        // The first loop made an entry for each section of this panel, so this finds one and adds
        // none.
        const auto group = groups[m.frameGroup];
        // Rules between the sections of one frame, engraved: dark with a lit line after.
        if (m.x > group.getX())
        {
            // Only a section that starts right of its frame's edge gets this rule: at x = 60 in a
            // frame from 10, dark at 60 and lit at 61.
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.fillRect ((float) m.x, (float) m.y + 3.0f, 1.0f, (float) m.height - 6.0f);
            g.setColour (colours.frameHighlight.withAlpha (0.5f));
            g.fillRect ((float) m.x + 1.0f, (float) m.y + 3.0f, 1.0f, (float) m.height - 6.0f);
        }
        if (m.y > group.getY())
        {
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.fillRect ((float) m.x + 3.0f, (float) m.y, (float) m.width - 6.0f, 1.0f);
            g.setColour (colours.frameHighlight.withAlpha (0.5f));
            g.fillRect ((float) m.x + 3.0f, (float) m.y + 1.0f, (float) m.width - 6.0f, 1.0f);
        }
        if (m.title.empty())
            continue;
        const juce::String text = juce::String::fromUTF8 (m.title.c_str());
        const float width = textWidth (text, title);
        // The text is drawn from its centre in both cases. At the left, a section at 100 with a
        // title 40 px wide gives 126, so the title starts at 106.
        const float cx = m.titleAtLeft ? (float) m.x + 6.0f + width / 2.0f : (float) m.x + (float) m.width / 2.0f;
        g.setColour (palette::silk);
        drawTextCentred (g, text, title, cx, (float) m.y + 11.0f);
        g.setColour (palette::accent (m.family));
        // Rounds the same left edge as drawTextAt does, so the rule and the title start on the
        // same pixel.
        g.fillRect (std::round (cx - width / 2.0f), (float) m.y + 13.0f, std::round (width), 3.0f);
    }
}

// Works in passes: gather what labels must avoid, print the marks, find a box for each label, draw
// the labels, then add the panel's own texts. Boxes are settled before any label is drawn, and
// each one placed narrows the room for the next.
void printPanelWidgets (juce::Graphics& g, Panel panel, const SkinColours&, const PictureContext& context)
{
    std::vector<juce::Rectangle<float>> obstacles;
    // Points into context.layout, which must not change during the call.
    std::vector<const LayoutItem*> items;
    for (const LayoutItem& item : context.layout)
    {
        if (item.panel != panel)
            continue;
        items.push_back (&item);
        // This covers what the widgets will draw later over the skin, not only what is printed
        // here.
        obstacles.push_back (inkOf (item, itemBounds (item, context.descriptors), context.descriptors));
    }
    for (const ModuleFrame& m : context.modules)
        if (m.panel == panel)
            obstacles.push_back (toFloat (titleStrip (m)));

    // The marks first, so that labels never lie under them.
    for (const LayoutItem* item : items)
    {
        const auto bounds = itemBounds (*item, context.descriptors);
        switch (item->kind)
        {
            case LayoutKind::slider:
                drawSliderMarks (g, *item, descriptorOf (context.descriptors.sliders, *item));
                break;
            case LayoutKind::input:
            case LayoutKind::modulationInput:
            case LayoutKind::output:
                drawJack (g, *item, bounds);
                break;
            case LayoutKind::curveView:
                drawScreen (g, bounds);
                break;
            case LayoutKind::keyboard:
                drawKeybed (g, bounds);
                break;
            case LayoutKind::hitZone:
                if (panel == Panel::keyboard)
                    drawLogo (g, bounds, context.fonts);
                else
                    drawTab (g, bounds);
                break;
            // Knobs, toggles, kicks, lamps and buttons have no marks on the skin; they get at most
            // a label.
            default:
                break;
        }
    }

    const juce::Font font = context.fonts.label (9.0f);
    // The extra pixel is the room below the baseline, taken off again when the label is drawn.
    const float height = capHeight (font) + 1.0f;
    std::vector<Label> placed;
    for (const LayoutItem* item : items)
    {
        if (! item->legend.printed())
            continue;
        const auto bounds = itemBounds (*item, context.descriptors);
        // A slider above a jack of the same name shares the jack's label.
        bool shared = false;
        for (const LayoutItem* other : items)
        {
            const auto ob = itemBounds (*other, context.descriptors);
            // The other widget may be anything but a slider. It must have the same legend and
            // module, lie within 6 px of the same centre line and start 0 to 12 px below: for a
            // slider ending at 200, at 200 to 212. The slider's label is then left out and the
            // other widget prints its own.
            if (item->kind == LayoutKind::slider && other->kind != LayoutKind::slider && other->legend == item->legend && other->module == item->module
                && std::abs (ob.getCentreX() - bounds.getCentreX()) <= 6 && ob.getY() >= bounds.getBottom()
                && ob.getY() - bounds.getBottom() <= 12)
                shared = true;
        }
        if (shared)
            continue;

        const juce::String text = juce::String::fromUTF8 (item->legend.text.c_str());
        const bool glyph = item->legend.waveform.has_value();
        const float width = glyph ? glyphWidth : textWidth (text, font);
        // A legend given its place goes there; others find room in their section.
        const bool free = item->legend.place == LegendPlace::free;
        // May be null for an item outside all sections; its label is then held off the obstacles
        // but not kept within any frame.
        const ModuleFrame* section = sectionOf (*item, context.modules);
        bool done = false;
        for (const auto& box : candidates (*item, bounds, width, glyph ? glyphHeight : height, context.descriptors))
        {
            // The whole box must lie at least 1 px inside the section, or the next candidate is
            // tried.
            if (free && section != nullptr && ! toFloat (sectionBounds (*section)).reduced (1.0f).contains (box))
                continue;
            // Labels already placed count as obstacles too, so the order of the layout decides who
            // gets a contested spot.
            std::vector<juce::Rectangle<float>> others = obstacles;
            for (const Label& l : placed)
                others.push_back (l.box);
            // A legend with a given place skips both tests and is printed even where it overlaps
            // something.
            if (free && overlapsAny (box, others))
                continue;
            placed.push_back ({ text, item->legend.waveform, box });
            done = true;
            break;
        }
        // Only a free label can end up here, as a given place is taken at once. The label is left
        // out and the work goes on.
        if (! done)
            std::cerr << "warning: no room for the label " << text << " of " << kindName (item->kind) << " " << item->id << " on the "
                      << panelName (panel) << " panel\n";
    }
    g.setColour (palette::silk);
    for (const Label& l : placed)
    {
        // The same font as in the measuring above, so the text fits the box found for it.
        if (l.waveform)
            drawWaveform (g, *l.waveform, l.box);
        else
            drawTextAt (g, l.text, font, l.box.getX(), l.box.getBottom() - 1.0f);
    }

    for (const PanelText& t : context.texts)
    {
        if (t.panel != panel)
            continue;
        const juce::Font textFont = context.fonts.label ((float) t.size);
        const juce::String text = juce::String::fromUTF8 (t.text.c_str());
        const float width = textWidth (text, textFont);
        // The given x is the right end, the centre or the left end of the text: for x = 100 and a
        // width of 30 it starts at 70, 85 or 100.
        const float x = t.align == TextAlign::right ? (float) t.x - width : t.align == TextAlign::centre ? (float) t.x - width / 2.0f : (float) t.x;
        drawTextAt (g, text, textFont, x, (float) t.y);
    }
}

} // namespace vornix::resources
