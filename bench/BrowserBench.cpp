#include <CMDSScalerEngine.h>
#include <MapBackground.h>

#include "browser/EveryPixelBackground.h"

#include <benchmark/benchmark.h>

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

} // namespace

// The eigen decomposition grows with the cube of the preset count.
BENCHMARK (scaling)->Arg (500)->Arg (1000)->Arg (1500)->Arg (2000)->Arg (4000)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (background)->Arg (100)->Arg (1000)->Unit (benchmark::kMillisecond)->Iterations (1);
// Every entry over every pixel, the computation that background restricts to each entry's reach.
BENCHMARK (backgroundEveryPixel)->Arg (100)->Unit (benchmark::kMillisecond)->Iterations (1);
