// The preset map over a real instrument and the factory bank: a click on a dot in a window
// loads that preset and the instrument sounds different; a press between dots mixes the
// nearest presets and the instrument plays the mix.

#include "BrowserInstance.h"
#include "support/Artefacts.h"
#include "support/MapTestSupport.h"

#include <CPresetMapComponent.h>
#include <IPresetSelector.h>

using namespace vornix;

namespace {

/** What the browser does with a dot's click: loads the preset. */
struct Loader final : IPresetSelector
{
    explicit Loader (ISoundMapSupport& s) : support (s) {}

    void selectPreset (const PresetMapEntry* entry) override
    {
        chosen.push_back (entry);
        support.selectPresetById (entry->id);
    }

    ISoundMapSupport& support;
    std::vector<const PresetMapEntry*> chosen;
};

class MapInStore : public test::BrowserInstance
{
protected:
    /** The map's window while a test shows it. */
    std::unique_ptr<juce::DocumentWindow> window;
};

/** A dot wholly on the map that no later dot covers, of another type than `otherType`. */
const PresetMapButton* uncoveredDot (const CPresetMapComponent& map, int otherType)
{
    const auto& dots = map.getDots();

    for (size_t i = 0; i < dots.size(); ++i)
    {
        if (dots[i]->getType() == otherType || ! map.getLocalBounds().contains (dots[i]->getBounds()))
            continue;

        const bool covered = std::any_of (dots.begin() + (long) i + 1, dots.end(),
                                          [&] (auto& later) { return later->getBounds().intersects (dots[i]->getBounds()); });

        if (! covered)
            return dots[i].get();
    }

    return nullptr;
}

} // namespace

TEST_F (MapInStore, ClickOnADotLoadsThatPresetAndTheSoundChanges)
{
    buildMap();
    auto map = std::make_unique<CPresetMapComponent> (instrument.get());
    ASSERT_GE (map->getTable().size(), 20) << "the factory bank's presets";
    ASSERT_TRUE (map->getBackground().isValid());

    Loader loader (*instrument);
    map->setPresetSelector (&loader);
    map->setZoom (0.5f);
    ASSERT_TRUE (showInWindow (*map, window));

    const auto& first = map->getTable()[0];
    instrument->selectPresetById (first.id);
    const auto before = playMiddleC (0.5);

    // The window manager may still be settling the window's size: a dot counts once the map
    // as shown holds it whole.
    const PresetMapButton* dot = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (dot = uncoveredDot (*map, first.type)) != nullptr; })) << [&] {
        std::string dots;
        for (auto& d : map->getDots())
            dots += " " + std::to_string (d->getType()) + "@" + d->getBounds().toString().toStdString();
        return "no dot of a type other than " + std::to_string (first.type) + " lies whole and uncovered on the map "
               + map->getLocalBounds().toString().toStdString() + ":" + dots;
    }();
    // A dot reports its click at the release: the press counts as through once the click shows,
    // so that a press given again never clicks twice.
    ASSERT_TRUE (dragThrough (*dot, { dot->getLocalBounds().getCentre() }, [&] { return ! loader.chosen.empty(); }));
    ASSERT_TRUE (pumpUntil ([&] { return ! loader.chosen.empty(); }));

    ASSERT_EQ (1u, loader.chosen.size());
    EXPECT_EQ (dot->getEntry(), loader.chosen[0]);
    EXPECT_EQ (instrument->getPresetNameById (dot->getEntry()->id).toStdString(), currentPresetName());
    EXPECT_EQ (0, instrument->getProcessLock()->load());

    const auto after = playMiddleC (0.5);
    EXPECT_GT (rms (after), 0.001) << "it plays";
    EXPECT_GT (difference (before, after), 0.2) << "a preset of another type sounds different";

    test::saveArtefact (window->createComponentSnapshot (window->getLocalBounds()), "map-of-the-factory-bank.png");
    window.reset();
}

TEST_F (MapInStore, PressBetweenDotsPlaysTheMixOfTheNearestPresets)
{
    buildMap();
    CPresetMapComponent map (instrument.get());
    map.setZoom (1.0f);

    const PresetMapEntry* nearest[4];
    juce::Point<float> places[4];
    const juce::Point<float> press (400.0f, 400.0f);
    ASSERT_EQ (4, map.findNearestPresets (press.x, press.y, nearest, places));

    map.mouseDown (test::mouseAt (map, press.x, press.y));
    EXPECT_EQ (0, instrument->getProcessLock()->load());

    // The instrument holds the mix: every parameter as the press mixed it.
    ProgramBlock current;
    instrument->getCurrentProgram (current);
    const auto& mix = map.getResultBlock();

    for (int n = instrument->nextParameter (-1); n >= 0; n = instrument->nextParameter (n))
        EXPECT_EQ (instrument->getParameterValue (n, mix), instrument->getParameterValue (n, current)) << n;

    const auto mixed = playMiddleC (0.5);
    EXPECT_GT (rms (mixed), 0.001);

    // A drag moves the continuous parameters towards another source, live.
    map.mouseDrag (test::mouseAt (map, places[1].x, places[1].y, juce::ModifierKeys::leftButtonModifier, press));
    map.mouseUp (test::mouseAt (map, places[1].x, places[1].y, {}, press));
    instrument->getCurrentProgram (current);
    EXPECT_EQ (instrument->getParameterValue (0, map.getResultBlock()), instrument->getParameterValue (0, current));
    EXPECT_GT (difference (mixed, playMiddleC (0.5)), 0.01);
}
