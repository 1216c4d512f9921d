#include <CMDSScalerEngine.h>
#include <CMapNavigator.h>
#include <CPresetBrowser.h>
#include <CPresetMapComponent.h>
#include <MapBackground.h>

#include <EveryPixelBackground.h>
#include <FixtureSoundMap.h>

#include "ScratchHome.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>

using namespace vornix;

namespace {

/** Feature vectors shaped like a real store's: a type part and 258 weighted values around
    a few sounds per type. */
std::vector<FeatureVector> someStore (int presets)
{
    std::mt19937 random (42);
    std::uniform_int_distribution<int> type (0, 11);
    std::normal_distribution<float> spread (0.0f, 0.3f);
    std::vector<FeatureVector> centres;

    for (int t = 0; t < 12; ++t)
    {
        FeatureVector c (258);

        for (auto& v : c)
            v = spread (random) * 7.0f;

        centres.push_back (c);
    }

    std::vector<FeatureVector> features;

    for (int i = 0; i < presets; ++i)
    {
        const int t = type (random);
        FeatureVector f;
        appendInstrumentOneHot (f, t, 7.0f);

        for (float v : centres[(size_t) t])
            f.push_back (v + spread (random));

        features.push_back (std::move (f));
    }

    return features;
}

std::vector<PresetMapEntry> someEntries (int count)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> place (0.0f, 1023.0f);
    std::vector<PresetMapEntry> entries ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        entries[(size_t) i].x = place (random);
        entries[(size_t) i].y = place (random);
        entries[(size_t) i].type = i % 12;
    }

    return entries;
}

void scaling (benchmark::State& state)
{
    const auto features = someStore ((int) state.range (0));

    for (auto _ : state)
    {
        std::vector<MapPoint> points;
        CMDSScalerEngine().scale (points, features);
        benchmark::DoNotOptimize (points.data());
    }
}

void background (benchmark::State& state)
{
    const auto entries = someEntries ((int) state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (renderMapBackground (entries));
}

void backgroundEveryPixel (benchmark::State& state)
{
    const auto entries = someEntries ((int) state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (stretchBackground (test::everyPixelForEveryEntry (entries)));
}

/**
    What the map benchmarks share, made on first use and kept for the run: for each preset
    count a data folder of its own holding the cache of that many presets and a background
    picture, as a map build leaves them, the instrument over it, and the map that the browser
    reads from them. Owned by main, so that all of it ends before JUCE shuts down.
*/
class CachedMaps
{
public:
    /** The instrument over the cache of that many presets, with its data folder pointed at. */
    test::FixtureSoundMap& instrument (int presets) { return *use (presets).instrument; }

    /** The map of that many presets as the browser opens it, read from the cache once. */
    CPresetMapComponent& map (int presets)
    {
        auto& cached = use (presets);

        if (cached.map == nullptr)
            cached.map = std::make_unique<CPresetMapComponent> (cached.instrument.get());

        return *cached.map;
    }

private:
    struct Cached
    {
        std::unique_ptr<test::FixtureSoundMap> instrument;
        // After the instrument, so that the map that reads it goes first.
        std::unique_ptr<CPresetMapComponent> map;
    };

    /** Points the data folder at that count's, where the instrument and its map find their
        files each time they look, and writes the files the first time. */
    Cached& use (int presets)
    {
        home.useDataFolder ("presets-" + juce::String (presets));
        auto& cached = made[presets];

        if (cached.instrument == nullptr)
            cached.instrument = writeCache (presets);

        return cached;
    }

    static std::unique_ptr<test::FixtureSoundMap> writeCache (int presets)
    {
        auto instrument = std::make_unique<test::FixtureSoundMap>();
        instrument->storeFolder().createDirectory();

        PresetMapTable table;

        for (auto& e : someEntries (presets))
            table.add (e);

        table.savePresetCache (instrument->getPresetCachePath(), instrument->getProductPaths());

        // Any picture of the map's size draws as fast as the real one. Cleared first: memcheck
        // finds the PNG writer reading bytes that the gradient alone leaves unset.
        juce::Image picture (juce::Image::RGB, 1024, 1024, true);
        {
            juce::Graphics g (picture);
            g.setGradientFill (juce::ColourGradient (juce::Colours::darkgreen, 0, 0, juce::Colours::grey, 1024, 1024, false));
            g.fillAll();
        }
        juce::FileOutputStream out (instrument->backgroundFile());
        juce::PNGImageFormat().writeImageToStream (picture, out);
        out.flush();
        return instrument;
    }

    // First, so that the folders go after everything that reads them.
    bench::ScratchHome home;
    std::map<int, Cached> made;
};

/** False, with the benchmark failed, unless the map read every preset of its cache (the
    first argument) and its picture: a map of another cache, or without its picture, would
    time something else than its name says. */
bool mapIsWhole (benchmark::State& state, const CPresetMapComponent& map)
{
    if (map.getDots().size() == (size_t) state.range (0) && map.getBackground().isValid())
        return true;

    state.SkipWithError ("the map did not read its own cache and picture");
    return false;
}

/** Opening the map: reading the cache of that many presets, making a dot of each, and
    drawing what the browser first shows of it: the 512 x 512 view at its middle and the
    overview's thumbnail of the whole map. */
void mapOpening (benchmark::State& state, CachedMaps& maps)
{
    auto& instrument = maps.instrument ((int) state.range (0));

    if (! mapIsWhole (state, CPresetMapComponent (&instrument)))
        return;

    for (auto _ : state)
    {
        CPresetMapComponent map (&instrument);
        const auto view = juce::Rectangle<int> (512, 512).withCentre (map.getLocalBounds().getCentre());
        benchmark::DoNotOptimize (map.createComponentSnapshot (view, false, 1.0f));
        benchmark::DoNotOptimize (map.createComponentSnapshot (map.getLocalBounds(), false, 0.125f));
    }
}

/** Opening the browser on the map, as the toolbar's button does: the map, the list of the
    same presets, the overview and the bar. */
void browserOpening (benchmark::State& state, CachedMaps& maps)
{
    auto& instrument = maps.instrument ((int) state.range (0));

    if (! mapIsWhole (state, CPresetBrowser (&instrument).getMap()))
        return;

    for (auto _ : state)
    {
        CPresetBrowser browser (&instrument);
        benchmark::DoNotOptimize (browser.getWidth());
    }
}

/** The browser's 512 x 512 view of the map at a zoom (the second argument, in tenths),
    around the map's middle. */
void mapView (benchmark::State& state, CachedMaps& maps)
{
    auto& map = maps.map ((int) state.range (0));

    if (! mapIsWhole (state, map))
        return;

    map.setZoom ((float) state.range (1) / 10.0f);
    const auto view = juce::Rectangle<int> (512, 512).withCentre (map.getLocalBounds().getCentre());

    for (auto _ : state)
        benchmark::DoNotOptimize (map.createComponentSnapshot (view, false, 1.0f));
}

/** The navigator's thumbnail of the whole map, rendered after each zoom. */
void mapThumbnail (benchmark::State& state, CachedMaps& maps)
{
    auto& map = maps.map ((int) state.range (0));

    if (! mapIsWhole (state, map))
        return;

    map.setZoom ((float) state.range (1) / 10.0f);
    juce::ObservableViewport viewport;
    viewport.setViewedComponent (&map, false);
    viewport.setSize (512, 512);
    CMapNavigator navigator (&viewport);
    navigator.setSize (128, 128);

    for (auto _ : state)
    {
        navigator.renderThumbnail();
        benchmark::DoNotOptimize (navigator.getThumbnail());
    }

    viewport.setViewedComponent (nullptr, false);
}

} // namespace

int main (int argc, char** argv)
{
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    // JUCE's user-interface layer outlives the maps, which end with main, before JUCE's own
    // objects of static duration do.
    const juce::ScopedJuceInitialiser_GUI gui;
    CachedMaps maps;
    const auto withMaps = [&maps] (void (*run) (benchmark::State&, CachedMaps&)) {
        return [&maps, run] (benchmark::State& state) { run (state, maps); };
    };

    // Drawing the map as the browser shows it, with 500 to 32,768 dots at zoom 1 and 5.
    benchmark::RegisterBenchmark ("mapView", withMaps (mapView))
        ->ArgsProduct ({ { 500, 2000, 4000, 32768 }, { 10, 50 } })->Unit (benchmark::kMillisecond);
    // The overview's thumbnail of the whole map, rendered again after each zoom.
    benchmark::RegisterBenchmark ("mapThumbnail", withMaps (mapThumbnail))
        ->ArgsProduct ({ { 500, 4000, 32768 }, { 10, 50 } })->Unit (benchmark::kMillisecond);

    // Opening the map and the browser over caches up to the most presets a cache may list:
    // linear in the count.
    benchmark::RegisterBenchmark ("mapOpening", withMaps (mapOpening))
        ->RangeMultiplier (2)->Range (4096, 32768)->Unit (benchmark::kMillisecond);
    benchmark::RegisterBenchmark ("browserOpening", withMaps (browserOpening))
        ->RangeMultiplier (2)->Range (4096, 32768)->Unit (benchmark::kMillisecond);

    // The eigen decomposition grows with the cube of the preset count.
    benchmark::RegisterBenchmark ("scaling", scaling)
        ->Arg (500)->Arg (1000)->Arg (1500)->Arg (2000)->Arg (4000)->Unit (benchmark::kMillisecond)->Iterations (1);
    benchmark::RegisterBenchmark ("background", background)->Arg (100)->Arg (1000)->Unit (benchmark::kMillisecond)->Iterations (1);
    // Every entry over every pixel, the computation that background restricts to each entry's reach.
    benchmark::RegisterBenchmark ("backgroundEveryPixel", backgroundEveryPixel)->Arg (100)->Unit (benchmark::kMillisecond)->Iterations (1);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
