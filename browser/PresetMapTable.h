#pragma once

#include "FeatureVector.h"
#include "MapPoint.h"
#include "PresetMapEntry.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace vornix {

class ISoundMapSupport;
class ProductPaths;

/**
    The presets on the map, in the order in which the instrument enumerates them, and the
    two files that a map build leaves for every later opening of the browser: the preset
    cache (one text record per entry) and the background picture (a 1024 x 1024 RGB PNG in
    which every preset spreads a soft patch of its type's colour). Both files are replaced
    whole: a failed write leaves the old file as it was.
*/
class PresetMapTable
{
public:
    /** The map's size in pixels on both axes. */
    static constexpr int mapSize = 1024;

    int size() const noexcept { return (int) entries.size(); }
    bool isEmpty() const noexcept { return entries.empty(); }
    PresetMapEntry& operator[] (int i) noexcept { return entries[(size_t) i]; }
    const PresetMapEntry& operator[] (int i) const noexcept { return entries[(size_t) i]; }
    const std::vector<PresetMapEntry>& getEntries() const noexcept { return entries; }
    void add (const PresetMapEntry& entry) { entries.push_back (entry); }
    void clear() noexcept { entries.clear(); }

    /** The first entry with that preset id, or null. */
    PresetMapEntry* findEntry (int id) noexcept;
    const PresetMapEntry* findEntry (int id) const noexcept;

    /**
        Has the instrument load every preset in turn and describes each one: the table gets
        one entry per preset (id, type, name and bank name cut to 23 characters, place 0)
        and features the matching feature vector, in enumeration order. The audio stays
        silent for the whole walk. shouldStop, when given, is asked before each preset; a
        true answer ends the walk there and the result is false.
    */
    bool buildFeatureVectors (ISoundMapSupport& support, std::vector<FeatureVector>& features,
                              const std::function<bool()>& shouldStop = nullptr);

    /** Gives entry i the place of point i and writes the cache. False, changing and writing
        nothing, when there is not exactly one point per entry. */
    bool insertCoordinates (ISoundMapSupport& support, const std::vector<MapPoint>& points);

    /** Writes the cache, one text record per entry, to a store path. False when the file
        cannot be written; the old one then stays. */
    bool savePresetCache (const juce::String& storePath, const ProductPaths* paths) const;
    /** Replaces the entries with the records of the cache at a store path; runs of the file
        that are not records are skipped. A missing or unreadable file leaves the table
        unchanged and gives false. */
    bool loadPresetCache (const juce::String& storePath, const ProductPaths* paths);

    /** Renders the background picture (see renderMapBackground). */
    juce::Image computeBackground() const;
    /** Renders the background picture and writes it as PNG to the instrument's background
        path. False when it cannot be written; the old picture then stays. */
    bool saveBackgroundImage (ISoundMapSupport& support) const;

private:
    std::vector<PresetMapEntry> entries;
};

} // namespace vornix
