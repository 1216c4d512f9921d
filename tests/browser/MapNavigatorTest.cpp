// The map's overview beside the browser's view: its rectangle follows the viewport, a drag on it
// scrolls the view and stops at the edges, its thumbnail follows the map's size half a second
// after the last change, and its marker shows where the current preset lies.

#include "support/VirtualDisplay.h"
#include "support/MapTestSupport.h"
#include "support/MachineNeeds.h"
#include "support/Artefacts.h"
#include "support/MessagePump.h"

#include <CMapNavigator.h>
#include <CPresetMapComponent.h>

#include "support/TestFolders.h"

#include <gtest/gtest.h>

using namespace vornix;
using test::mapEntry;
using test::mouseAt;

namespace {

/** The browser's map view: a 512 x 512 viewport on the map and a 128 x 128 navigator. */
class MapNavigation : public test::FreshXdgFolders
{
protected:
    void SetUp() override
    {
        VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    }

    MapNavigation()
    {
        test::writeMapCache (instrument, { mapEntry (1001001, 2, 1023, 1023, "Corner"), mapEntry (1001002, 4, 512, 256, "Middle") });
        map = new CPresetMapComponent (&instrument);
        // As the browser shows it: no scroll bars, so the view is the whole 512 x 512.
        viewport.setScrollBarsShown (false, false, true, true);
        viewport.setViewedComponent (map, true);
        viewport.setBounds (0, 30, 512, 512);
        navigator.setBounds (512, 30, 128, 128);
        navigator.setViewport (&viewport);
        map->setZoom (1.0f);
    }

    /** A left-button drag on the navigator from `from` by `by` pixels. */
    void drag (juce::Point<float> from, juce::Point<float> by)
    {
        navigator.mouseDown (mouseAt (navigator, from.x, from.y));
        navigator.mouseDrag (mouseAt (navigator, from.x + by.x, from.y + by.y, juce::ModifierKeys::leftButtonModifier, from));
        navigator.mouseUp (mouseAt (navigator, from.x + by.x, from.y + by.y, {}, from));
    }

    test::VirtualDisplay display;
    test::MessagePump messages;
    test::FixtureSoundMap instrument;
    juce::ObservableViewport viewport { "map" };
    CPresetMapComponent* map = nullptr;
    CMapNavigator navigator;
};

} // namespace

TEST_F (MapNavigation, RectangleIsTheVisiblePartOfTheMap)
{
    EXPECT_EQ (&navigator, viewport.getListener());
    EXPECT_EQ (juce::Rectangle<float> (0.0f, 0.0f, 0.5f, 0.5f), navigator.getViewRect()) << "a quarter at zoom 1";

    viewport.setViewPosition (256, 512);
    EXPECT_EQ (juce::Rectangle<float> (0.25f, 0.5f, 0.5f, 0.5f), navigator.getViewRect());

    map->setZoom (0.5f);
    EXPECT_EQ (juce::Rectangle<float> (0.0f, 0.0f, 1.0f, 1.0f), navigator.getViewRect()) << "the whole map at zoom 0.5";

    map->setZoom (2.0f);
    EXPECT_EQ (juce::Rectangle<float> (0.0f, 0.0f, 0.25f, 0.25f), navigator.getViewRect());

    // Drawn in red over the thumbnail, 2 pixels wide.
    navigator.timerCallback();
    const auto image = navigator.createComponentSnapshot (navigator.getLocalBounds());
    const auto edge = image.getPixelAt (31, 16);
    EXPECT_GT (edge.getRed(), 2 * edge.getGreen());
    EXPECT_GT (edge.getRed(), 2 * edge.getBlue());
    test::saveArtefact (image, "navigator-zoom-2.png");
}

TEST_F (MapNavigation, DragScrollsTheViewAndStopsAtTheEdges)
{
    struct Case
    {
        const char* what;
        float zoom;
        juce::Point<int> start;       // the view's position before
        juce::Point<float> press, by; // navigator pixels
        juce::Point<int> expected;    // the view's position after
    };

    const Case cases[] = {
        { "a drag moves the view by as much of the map", 1.0f, { 0, 0 }, { 10, 10 }, { 32, 16 }, { 256, 128 } },
        { "past the far edge it stops at 1 - the view's width", 1.0f, { 0, 0 }, { 10, 10 }, { 200, 300 }, { 512, 512 } },
        { "past the near edge it stops at 0", 2.0f, { 1024, 1024 }, { 70, 70 }, { -300, -100 }, { 0, 0 } },
        { "a press outside the rectangle starts no drag", 1.0f, { 0, 0 }, { 100, 100 }, { -50, -50 }, { 0, 0 } },
        { "at zoom 0.5 the rectangle is the whole map and cannot move", 0.5f, { 0, 0 }, { 64, 64 }, { 30, 30 }, { 0, 0 } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        map->setZoom (c.zoom);
        viewport.setViewPosition (c.start);
        drag (c.press, c.by);
        EXPECT_EQ (c.expected, viewport.getViewPosition());
        EXPECT_EQ ((float) c.expected.x / (float) map->getWidth(), navigator.getViewRect().getX()) << "the rectangle follows";
    }
}

TEST_F (MapNavigation, ThumbnailFollowsHalfASecondAfterTheLastZoomStep)
{
    // However busy the machine, the thumbnail comes within a minute.
    const auto thumbnailWidthBecomes = [this] (auto done) {
        return test::pumpMessagesUntil ([&] { return navigator.getThumbnail().isValid() && done (navigator.getThumbnail().getWidth()); },
                                        60000);
    };
    ASSERT_TRUE (thumbnailWidthBecomes ([] (int) { return true; }));
    EXPECT_EQ (1024, navigator.getThumbnail().getWidth()) << "the whole map at its own size";

    // Steps of a zoom: each starts the half-second wait again, and the thumbnail waits for
    // the last one.
    for (float z : { 0.9f, 0.7f, 0.5f })
    {
        map->setZoom (z);
        EXPECT_TRUE (navigator.isTimerRunning());
        EXPECT_EQ (juce::ViewportNavigator::thumbnailDelayMs, navigator.getTimerInterval());
    }

    EXPECT_EQ (1024, navigator.getThumbnail().getWidth());
    EXPECT_EQ (1.0f, navigator.getViewRect().getWidth()) << "the rectangle follows at once";

    ASSERT_TRUE (thumbnailWidthBecomes ([] (int width) { return width != 1024; }));
    EXPECT_EQ (512, navigator.getThumbnail().getWidth()) << "rendered once, at the last step's size";
    EXPECT_FALSE (navigator.isTimerRunning());

    // A map zoomed past its own size is rendered no larger than at zoom 1.
    map->setZoom (5.0f);
    ASSERT_TRUE (thumbnailWidthBecomes ([] (int width) { return width != 512; }));
    EXPECT_EQ (juce::ViewportNavigator::largestThumbnailSide, navigator.getThumbnail().getWidth());
}

TEST_F (MapNavigation, MarkerShowsTheCurrentPresetsPlaceAndType)
{
    const auto& marker = navigator.getMarker();
    EXPECT_FALSE (marker.isVisible());
    EXPECT_TRUE (marker.getToggleState()) << "outlined in red";
    EXPECT_EQ (juce::Rectangle<int> (9, 9), marker.getLocalBounds());

    navigator.showMarker (&map->getTable()[0]);
    EXPECT_TRUE (marker.isVisible());
    EXPECT_EQ (juce::Point<int> (127, 127), marker.getPosition()) << "a preset at (1023, 1023) reaches over the edge";
    EXPECT_EQ (2, marker.getType());

    navigator.showMarker (&map->getTable()[1]);
    EXPECT_EQ (juce::Point<int> (64, 32), marker.getPosition());
    EXPECT_EQ (4, marker.getType());

    navigator.showMarker (nullptr);
    EXPECT_FALSE (marker.isVisible());
}

TEST (ViewportNavigatorAlone, WithoutViewportItIsBlackAndFollowsNothing)
{
    test::VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    juce::ScopedJuceInitialiser_GUI gui;
    juce::ViewportNavigator navigator;
    navigator.setSize (64, 64);
    navigator.timerCallback();
    navigator.mouseDown (mouseAt (navigator, 5, 5));
    navigator.mouseDrag (mouseAt (navigator, 50, 50, juce::ModifierKeys::leftButtonModifier, { 5, 5 }));
    EXPECT_EQ (juce::Colours::black, navigator.createComponentSnapshot (navigator.getLocalBounds()).getPixelAt (10, 10));

    // A viewport without a viewed component: nothing to measure or to snapshot.
    juce::ObservableViewport viewport;
    navigator.setViewport (&viewport);
    navigator.timerCallback();
    EXPECT_FALSE (navigator.getThumbnail().isValid());
    navigator.setViewport (nullptr);
    EXPECT_EQ (nullptr, viewport.getListener());
}
