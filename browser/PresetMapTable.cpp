#include "PresetMapTable.h"

#include "MapBackground.h"
#include "MapFiles.h"
#include "PresetCacheRecord.h"
#include "ProgramBlock.h"
#include "SoundCategories.h"
#include "SoundMapSupport.h"

#include <algorithm>
#include <cmath>

namespace vornix {

namespace {

/** Far above any real cache (about 110 bytes a preset), far below what could hurt. */
constexpr juce::int64 maxCacheBytes = 64 * 1024 * 1024;

constexpr float mapExtent = 1023.0f;

bool isCacheCharacter (unsigned char c) noexcept
{
    return c >= '!' && c <= 'z';
}

float placeOnMap (float value) noexcept
{
    return std::isfinite (value) ? std::clamp (value, 0.0f, mapExtent) : 0.0f;
}

} // namespace

PresetMapEntry* PresetMapTable::findEntry (int id) noexcept
{
    for (auto& entry : entries)
        if (entry.id == id)
            return &entry;

    return nullptr;
}

const PresetMapEntry* PresetMapTable::findEntry (int id) const noexcept
{
    return const_cast<PresetMapTable*> (this)->findEntry (id);
}

bool PresetMapTable::buildFeatureVectors (ISoundMapSupport& support, std::vector<FeatureVector>& features,
                                          const std::function<bool()>& shouldStop)
{
    // The audio stays silent for the whole walk, not only while each preset loads.
    const ScopedProcessLock silence (support.getProcessLock());

    entries.clear();
    ProgramBlock program {};
    FeatureVector parameters;

    // Ids grow along the walk; one that does not would walk for ever with the audio silent.
    for (int id = support.getNextPresetId (-1), previous = -1; id > previous; previous = id, id = support.getNextPresetId (id))
    {
        if (shouldStop && shouldStop())
            return false;

        support.selectPresetById (id);

        int type = support.getSoundCategoryById (id);
        type = type >= 0 && type < soundTypeCount ? type : 0;

        FeatureVector vector;
        appendInstrumentOneHot (vector, type, instrumentWeight * 7.0f);

        support.getCurrentProgram (program);
        support.buildAttributeVector (vector, program);

        parameters.clear();
        support.buildFeatureVector (parameters, program);

        for (float value : parameters)
            vector.push_back (value * parametersWeight);

        features.push_back (std::move (vector));

        PresetMapEntry entry;
        entry.id = id;
        entry.type = type;
        entry.setName (support.getPresetNameById (id).toRawUTF8());
        entry.setAuthor (support.getBankNameById (id).toRawUTF8());
        entries.push_back (entry);
    }

    return true;
}

bool PresetMapTable::insertCoordinates (ISoundMapSupport& support, const std::vector<MapPoint>& points)
{
    // The points belong to this table's entries, one each, in order: a count that differs
    // means they were made for another set of presets.
    if (points.size() != entries.size())
        return false;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        entries[i].x = placeOnMap (points[i].x);
        entries[i].y = placeOnMap (points[i].y);
    }

    return savePresetCache (support.getPresetCachePath(), support.getProductPaths());
}

std::string PresetMapTable::toCacheText() const
{
    std::string text;

    for (auto& entry : entries)
        text += formatCacheRecord (entry) + "\r\n";

    return text;
}

void PresetMapTable::readCacheText (const char* text, size_t size)
{
    entries.clear();

    for (size_t i = 0; i < size;)
    {
        if (! isCacheCharacter ((unsigned char) text[i]))
        {
            ++i;
            continue;
        }

        const size_t start = i;

        while (i < size && isCacheCharacter ((unsigned char) text[i]))
            ++i;

        PresetMapEntry entry;

        if (parseCacheRecord ({ text + start, i - start }, entry))
            entries.push_back (entry);
    }
}

bool PresetMapTable::savePresetCache (const juce::String& storePath, const ProductPaths* paths) const
{
    const auto text = toCacheText();
    return replaceStoreFile (paths, storePath, [&text] (juce::OutputStream& out) { out.write (text.data(), text.size()); });
}

bool PresetMapTable::loadPresetCache (const juce::String& storePath, const ProductPaths* paths)
{
    const auto content = readStoreFile (paths, storePath, maxCacheBytes);

    if (! content)
        return false;

    readCacheText (static_cast<const char*> (content->getData()), content->getSize());
    return true;
}

juce::Image PresetMapTable::computeBackground() const
{
    return renderMapBackground (entries);
}

bool PresetMapTable::saveBackgroundImage (ISoundMapSupport& support) const
{
    // Rendered whole before a byte is written.
    const auto picture = computeBackground();

    return replaceStoreFile (support.getProductPaths(), support.getMapBackgroundPath (false), [&picture] (juce::OutputStream& out)
    {
        juce::PNGImageFormat().writeImageToStream (picture, out);
    });
}

} // namespace vornix
