// The preset map: its dots at every zoom, the type filter and the highlight, the search for the
// nearest dots, the morph press between dots, and maps with no preset or only one.

#include "support/VirtualDisplay.h"
#include "support/MapTestSupport.h"
#include "support/MachineNeeds.h"
#include "support/Artefacts.h"

#include <CPresetMapComponent.h>
#include <IPresetSelector.h>
#include <PresetMapButton.h>
#include <PresetTypeColours.h>
#include <PresetTypeMask.h>

#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace vornix;
using test::mapEntry;
using test::mouseAt;

namespace {

/** One dot of each type in a row, two rows apart in height; then a second square (type 7)
    below, which stays unlit while the first square (type 1) is lit. */
std::vector<PresetMapEntry> everyType()
{
    std::vector<PresetMapEntry> entries;

    for (int t = 0; t < 12; ++t)
        entries.push_back (mapEntry (1001001 + t, t, 60.0f + 70.0f * (float) t, 200.0f + 40.0f * (float) (t % 2), "Dot"));

    entries.push_back (mapEntry (2001001, 7, 100.0f, 600.0f, "Second_square"));
    return entries;
}

std::vector<test::FixturePreset> storeOf (const std::vector<PresetMapEntry>& entries)
{
    std::vector<test::FixturePreset> presets;

    for (auto& e : entries)
        presets.push_back ({ e.id, e.name, e.author, e.type, { { 24, (float) (e.id % 1000) / 20.0f } } });

    return presets;
}

class MapView : public test::FreshXdgFolders
{
protected:
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    }

    /** A map over a fresh cache of these entries, without a background picture. */
    std::unique_ptr<CPresetMapComponent> makeMap (const std::vector<PresetMapEntry>& entries)
    {
        instrument.presets = storeOf (entries);
        test::writeMapCache (instrument, entries);
        return std::make_unique<CPresetMapComponent> (&instrument);
    }

    test::VirtualDisplay display;
    juce::ScopedJuceInitialiser_GUI gui;
    test::FixtureSoundMap instrument;
};

/** A point of a shape in the dot's 16 x 16 units, and whether the dot covers it. */
struct Probe
{
    float x, y;
    bool covered;
};

const std::vector<Probe> shapeProbes[presetMapShapeCount] = {
    { { 8, 8, true }, { 1, 1, false }, { 15, 15, false }, { 1, 15, false } },                  // ellipse
    { { 8, 8, true }, { 2, 2, true }, { 13, 13, true }, { 2, 13, true } },                     // square
    { { 8, 5, true }, { 4, 4, true }, { 3, 12, false }, { 12, 12, false } },                    // triangle down
    { { 8, 11, true }, { 4, 12, true }, { 3, 4, false }, { 12, 4, false } },                    // triangle up
    { { 8, 8, true }, { 2, 2, false }, { 13, 13, false }, { 2, 13, false }, { 13, 2, false } }, // diamond
    { { 8, 8, true }, { 2, 10, true }, { 8, 1, false } },                                     // low bar
};

bool isGround (juce::Colour c)
{
    return c == juce::Colour (CPresetMapComponent::groundColour);
}

bool isRed (juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() < 80;
}

} // namespace

TEST_F (MapView, DotsFollowTheZoomWithTheShapeOfTheirType)
{
    const auto entries = everyType();
    auto map = makeMap (entries);
    ASSERT_EQ (entries.size(), map->getDots().size());
    EXPECT_FALSE (map->getBackground().isValid());

    const PresetMapEntry* lit = &map->getTable()[1];
    map->highlightEntries (&lit, 1, false);

    struct Zoom
    {
        float z;
        juce::Rectangle<int> rendered;   // the part of the map looked at
    };

    const Zoom zooms[] = {
        { 0.5f, { 0, 0, 512, 512 } },
        { 1.0f, { 0, 0, 1024, 1024 } },
        { 2.0f, { 100, 380, 600, 140 } },
        { 5.0f, { 280, 980, 800, 260 } },
    };

    for (auto& zoom : zooms)
    {
        SCOPED_TRACE (zoom.z);
        map->setZoom (zoom.z);
        const int side = (int) (1024.0f * zoom.z);
        EXPECT_EQ (juce::Rectangle<int> (side, side), map->getLocalBounds());

        const auto image = map->createComponentSnapshot (zoom.rendered, false, 1.0f);
        const int size = std::min ((int) (16.0f * zoom.z), 32);
        int probedDots = 0;

        for (size_t i = 0; i < entries.size(); ++i)
        {
            auto& dot = *map->getDots()[i];
            const auto& e = entries[i];
            SCOPED_TRACE (i);
            EXPECT_EQ (juce::Rectangle<int> ((int) (zoom.z * e.x), (int) (zoom.z * e.y), size, size), dot.getBounds());
            EXPECT_EQ (&map->getTable()[(int) i], dot.getEntry());
            EXPECT_EQ (juce::String (e.name), dot.getTooltip());

            if (! zoom.rendered.contains (dot.getBounds()) || size < 16)
                continue;

            ++probedDots;
            const auto origin = dot.getPosition() - zoom.rendered.getPosition();
            const float unit = (float) size / 16.0f;

            for (auto& probe : shapeProbes[e.type % presetMapShapeCount])
            {
                const auto colour = image.getPixelAt (origin.x + (int) (probe.x * unit), origin.y + (int) (probe.y * unit));
                EXPECT_EQ (probe.covered, ! isGround (colour)) << "type " << e.type << " at " << probe.x << ", " << probe.y;
            }

            // The lit square's edge is red; the unlit square's edge is the dark outline.
            const auto edge = image.getPixelAt (origin.x + 1, origin.y + size / 2);
            EXPECT_EQ (e.id == lit->id, isRed (edge)) << edge.toDisplayString (true);
        }

        EXPECT_GE (probedDots, size >= 16 ? 3 : 0);
        test::saveArtefact (image, "map-zoom-" + juce::String (zoom.z, 1) + ".png");
    }
}

TEST_F (MapView, RendersOnItsBackgroundPicture)
{
    // As a build leaves them: the background picture of the same entries.
    const auto entries = everyType();
    PresetMapTable table;

    for (auto& e : entries)
        table.add (e);

    instrument.storeFolder().createDirectory();
    ASSERT_TRUE (table.saveBackgroundImage (instrument));
    auto map = makeMap (entries);
    ASSERT_TRUE (map->getBackground().isValid());

    const PresetMapEntry* lit = &map->getTable()[3];
    map->highlightEntries (&lit, 1, false);

    for (float z : { 0.5f, 1.0f, 2.0f, 5.0f })
    {
        map->setZoom (z);
        // A 512 x 512 view, as the browser shows it, around the row of dots.
        const auto view = juce::Rectangle<int> (512, 512).withCentre ({ (int) (z * 420.0f), (int) (z * 220.0f) })
                              .constrainedWithin (map->getLocalBounds());
        const auto image = map->createComponentSnapshot (view, false, 1.0f);
        test::saveArtefact (image, "map-view-zoom-" + juce::String (z, 1) + ".png");

        // The picture stretches with the map: its own pixel (0, 0) is the map's corner, and
        // a place far from every preset shows its darkest colour, never the ground.
        EXPECT_FALSE (isGround (image.getPixelAt (view.getWidth() - 1, view.getHeight() - 1)));
    }
}

TEST_F (MapView, TypeFilterHidesDotsAndTheHighlightRevealsTheSelected)
{
    auto map = makeMap (everyType());
    const auto& dots = map->getDots();

    const int bassAndLead = (1 << 2) | (1 << 3);
    map->setTypeFilter (bassAndLead);

    for (auto& dot : dots)
        EXPECT_EQ (dot->getType() == 2 || dot->getType() == 3, dot->isVisible()) << dot->getType();

    // A highlight is no click: the selector hears nothing.
    struct Selector : IPresetSelector
    {
        void selectPreset (const PresetMapEntry*) override { ++selections; }
        int selections = 0;
    } selector;
    map->setPresetSelector (&selector);

    const PresetMapEntry* pad = &map->getTable()[1];
    map->highlightEntries (&pad, 1, true);
    EXPECT_TRUE (dots[1]->isVisible()) << "the selected preset shows whatever its type";
    EXPECT_TRUE (dots[1]->getToggleState());
    EXPECT_FALSE (dots[0]->isVisible());
    EXPECT_EQ (0, selector.selections);

    map->highlightEntries (nullptr, 0, false);
    EXPECT_FALSE (dots[1]->getToggleState());
    EXPECT_TRUE (dots[1]->isVisible()) << "a highlight never hides";

    map->setTypeFilter (0);

    for (auto& dot : dots)
        EXPECT_FALSE (dot->isVisible());

    // Types are taken modulo 32 in the mask; a type from an edited cache shifts nothing away.
    map->setTypeFilter (allPresetTypes);
    EXPECT_TRUE (std::all_of (dots.begin(), dots.end(), [] (auto& d) { return d->isVisible(); }));
}

TEST_F (MapView, NearestDotsTable)
{
    struct Case
    {
        const char* what;
        std::vector<juce::Point<float>> places;   // map units, one dot each (ids 0, 1, ...)
        std::vector<int> hidden;
        float zoom;
        juce::Point<float> click;                 // map pixels
        std::vector<int> slots;                   // the dot in each slot, -1 for none
    };

    const Case cases[] = {
        { "the first four fill the slots in order, whatever their distance",
          { { 0, 0 }, { 100, 0 }, { 200, 0 }, { 300, 0 } }, {}, 1.0f, { 308, 8 }, { 0, 1, 2, 3 } },
        { "a nearer dot takes the farthest slot",
          { { 0, 0 }, { 100, 0 }, { 200, 0 }, { 300, 0 }, { 400, 0 } }, {}, 1.0f, { 408, 8 }, { 4, 1, 2, 3 } },
        { "among equally far slots the lowest goes, and the result stays unsorted",
          { { 100, 0 }, { 0, 100 }, { 50, 0 }, { 0, 50 }, { 0, 0 }, { 10, 0 } }, {}, 1.0f, { 8, 8 }, { 4, 5, 2, 3 } },
        { "a dot no nearer than the farthest slot is left out",
          { { 100, 0 }, { 0, 10 }, { 10, 0 }, { 0, 0 }, { 0, 100 }, { 500, 500 } }, {}, 1.0f, { 8, 8 }, { 0, 1, 2, 3 } },
        { "hidden dots take no part", { { 0, 0 }, { 10, 0 }, { 20, 0 } }, { 0, 2 }, 1.0f, { 0, 0 }, { 1, -1, -1, -1 } },
        { "no shown dot fills nothing", { { 0, 0 }, { 10, 0 } }, { 0, 1 }, 1.0f, { 0, 0 }, { -1, -1, -1, -1 } },
        { "zoom 5: the dot stays 32 pixels, so its centre lies 3.2 map units in",
          { { 100, 100 }, { 200, 100 }, { 101, 100 }, { 300, 100 }, { 99, 100 } }, {}, 5.0f, { 516, 516 }, { 0, 1, 2, 4 } },
        { "zoom 0.5: 8 pixel dots, centres 8 map units in",
          { { 100, 100 }, { 400, 100 }, { 200, 100 }, { 300, 100 }, { 102, 100 } }, {}, 0.5f, { 54, 54 }, { 0, 4, 2, 3 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<PresetMapEntry> entries;

        for (size_t i = 0; i < c.places.size(); ++i)
            entries.push_back (mapEntry (1001001 + (int) i, 0, c.places[i].x, c.places[i].y, "Dot"));

        auto map = makeMap (entries);
        map->setZoom (c.zoom);

        for (int i : c.hidden)
            map->getDots()[(size_t) i]->setVisible (false);

        const PresetMapEntry* found[4];
        juce::Point<float> places[4];
        const int filled = map->findNearestPresets (c.click.x, c.click.y, found, places);
        EXPECT_EQ ((int) std::count_if (c.slots.begin(), c.slots.end(), [] (int s) { return s >= 0; }), filled);

        // Each slot's place is its dot's centre in map pixels: left + half the dot's width.
        const float half = (float) (std::min ((int) (16.0f * c.zoom), 32) / 2);

        for (int slot = 0; slot < 4; ++slot)
        {
            SCOPED_TRACE (slot);
            const int dot = c.slots[(size_t) slot];

            if (dot < 0)
            {
                EXPECT_EQ (nullptr, found[slot]);
                continue;
            }

            EXPECT_EQ (&map->getTable()[dot], found[slot]);
            EXPECT_EQ ((float) (int) (c.zoom * c.places[(size_t) dot].x) + half, places[slot].x);
            EXPECT_EQ ((float) (int) (c.zoom * c.places[(size_t) dot].y) + half, places[slot].y);
        }
    }
}

TEST_F (MapView, PressBetweenDotsLoadsTheNearestAndMixesThemWithTheAudioSilent)
{
    auto map = makeMap ({ mapEntry (1001001, 2, 100, 100, "Bass"), mapEntry (1001002, 3, 300, 100, "Lead"),
                          mapEntry (1001003, 5, 900, 900, "Far") });
    map->setZoom (1.0f);
    map->setTypeFilter (1 << 2 | 1 << 3 | 1 << 5);

    map->mouseDown (mouseAt (*map, 158, 108));

    // All three load, in slot order, the audio held silent from the first load to the mix.
    EXPECT_EQ ((std::vector<int> { 1001001, 1001002, 1001003 }), instrument.loadedIds);
    EXPECT_EQ ((std::vector<int> { 2, 2, 2 }), instrument.countersSeenByLoads);
    EXPECT_EQ (std::vector<int> { 2 }, instrument.countersSeenByProgramSets);
    EXPECT_EQ (std::vector<int> { 1 }, instrument.countersSeenByReleases)
        << "the instrument names the preset it named before, and takes the mix as its edit, all silently";
    EXPECT_EQ (0, instrument.getProcessCounter());
    EXPECT_TRUE (map->isMorphing());

    for (auto& dot : map->getDots())
        EXPECT_TRUE (dot->getToggleState() && dot->isVisible());

    // The press at a quarter of the way from Bass to Lead weighs Bass most.
    const float bass = 1.0f / 20.0f, lead = 2.0f / 20.0f;
    const float mixed = getParameterValue (instrument.current, 24);
    EXPECT_GT (std::abs (mixed - lead), std::abs (mixed - bass));

    map->mouseUp (mouseAt (*map, 158, 108));
    EXPECT_FALSE (map->isMorphing());
    EXPECT_TRUE (map->isShowingMorphLine());
}

TEST_F (MapView, MapsWithNoPresetOrOnlyOneStandAndMorphNothing)
{
    for (size_t count : { (size_t) 0, (size_t) 1 })
    {
        SCOPED_TRACE (count);
        instrument.loadedIds.clear();
        std::vector<PresetMapEntry> entries;

        if (count == 1)
            entries.push_back (mapEntry (1001001, 11, 1023, 1023, "Alone"));

        auto map = makeMap (entries);

        if (count == 0)
            instrument.cacheFile().deleteFile();

        auto missing = std::make_unique<CPresetMapComponent> (&instrument);
        EXPECT_EQ (count, map->getDots().size());

        for (auto* m : { map.get(), missing.get() })
        {
            for (float z : { 0.5f, 1.0f, 5.0f })
            {
                m->setZoom (z);
                EXPECT_TRUE (m->createComponentSnapshot ({ 0, 0, 64, 64 }).isValid());
            }

            m->setTypeFilter (0);
            m->setTypeFilter (allPresetTypes);
            m->highlightEntries (nullptr, 0, true);

            const PresetMapEntry* found[4];
            juce::Point<float> places[4];
            EXPECT_EQ ((int) m->getDots().size(), m->findNearestPresets (10, 10, found, places));

            m->mouseDown (mouseAt (*m, 10, 10));
            m->mouseDrag (mouseAt (*m, 20, 10));
            m->mouseUp (mouseAt (*m, 20, 10));
        }

        EXPECT_TRUE (instrument.loadedIds.empty()) << "fewer than two presets: no morph";
        EXPECT_EQ (0, instrument.programSets);
        EXPECT_EQ (0, instrument.getProcessCounter());
    }
}

TEST (PresetMapButtonShapes, TypesTakeTheirShapeModuloSixAndTheirColours)
{
    test::VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    juce::ScopedJuceInitialiser_GUI gui;

    // The shape button makes its size the shape's bounds plus one pixel.
    for (int type = 0; type < 12; ++type)
    {
        SCOPED_TRACE (type);
        PresetMapButton symbol (nullptr, type);
        EXPECT_EQ (type % 6 == 5 ? juce::Rectangle<int> (17, 12) : juce::Rectangle<int> (17, 17), symbol.getLocalBounds());
        EXPECT_EQ (type, symbol.getType());
        EXPECT_EQ (juce::String(), symbol.getTooltip());
    }

    // Alpha 0.7 over the Part's red, green and blue.
    EXPECT_EQ (juce::Colour ((juce::uint8) 143, (juce::uint8) 54, (juce::uint8) 121, 0.7f), getPresetTypeColour (11));
    EXPECT_EQ (juce::Colour ((juce::uint8) 25, (juce::uint8) 0, (juce::uint8) 128, 0.7f), getPresetTypeCentreColour (11));
    EXPECT_EQ (juce::Colour ((juce::uint8) 0, (juce::uint8) 255, (juce::uint8) 128, 0.7f), getPresetTypeCentreColour (5));

    // Hovered it is white; otherwise its centre is brighter than its edge.
    PresetMapButton dot (nullptr, 3);
    dot.setSize (32, 32);
    juce::Image image (juce::Image::ARGB, 32, 32, true);
    {
        juce::Graphics g (image);
        dot.paintButton (g, true, false);
    }
    EXPECT_EQ (juce::Colours::white, image.getPixelAt (16, 16));

    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        dot.paintButton (g, false, false);
    }
    EXPECT_GT (image.getPixelAt (16, 20).getRed(), image.getPixelAt (6, 28).getRed());

    // Pressed, the shape shrinks by 1.5 pixels.
    const auto coveredPixels = [&image]
    {
        int covered = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                covered += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;

        return covered;
    };
    const int released = coveredPixels();
    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        dot.paintButton (g, false, true);
    }
    EXPECT_LT (coveredPixels(), released - 40);
}
