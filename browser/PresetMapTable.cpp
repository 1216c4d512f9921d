#include "PresetMapTable.h"

#include "CCPFileIO.h"
#include "MapBackground.h"
#include "PresetCacheRecord.h"
#include "QuarvelFileOutputStream.h"
#include "ProgramBlock.h"
#include "SoundCategories.h"
#include "SoundMapSupport.h"

#include <os/OwnFileLimits.h>

#include <algorithm>
#include <cmath>

namespace vornix {

namespace {

constexpr float mapExtent = 1023.0f;

float placeOnMap (float value) noexcept
{
    return std::isfinite (value) ? std::clamp (value, 0.0f, mapExtent) : 0.0f;
}

/** Room for the longest record and one byte more, which marks a line too long to be one. */
using CacheLine = char[maxCacheLineLength + 1];

/**
    Reads the next line of the cache that holds anything, up to its line end (a carriage
    return, a line feed or both), into line; length counts its bytes, at most the buffer's,
    and the rest of a longer line is read and dropped. Names are written as they stand, so
    spaces and any other byte up to the line end belong to the record; only what precedes
    its first printable character (a byte-order mark, an indent) does not. False at the end
    of the file.
*/
bool readCacheLine (CCPFileIO& file, CacheLine& line, size_t& length)
{
    length = 0;
    bool begun = false;
    char c = 0;

    while (file.read (&c, 1, 1) == 1)
    {
        if (c == '\r' || c == '\n')
        {
            if (begun)
                return true;

            continue;
        }

        begun = begun || (c >= '!' && c <= 'z');

        if (begun && length < sizeof (line))
            line[length++] = c;
    }

    return begun;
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
    // The audio stays silent for the whole walk, not only while each preset loads, and at its
    // end, however it ends, the instrument holds and names what it did before.
    const ScopedProcessLock silence (support.getProcessLock());
    const ScopedPresetHold keep (support);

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

bool PresetMapTable::savePresetCache (const juce::String& storePath, const ProductPaths* paths) const
{
    if (paths == nullptr)
        return false;

    auto file = createFileIO (*paths);

    // Opened as text: each line feed reaches the disk as a carriage return and a line feed.
    if (file->open (storePath, "w") != CCPFileIO::ok)
        return false;

    for (auto& entry : entries)
    {
        const auto record = formatCacheRecord (entry) + "\n";
        file->write (record.data(), 1, (int) record.size());
    }

    // The new cache replaces the old one only when every record reached the disk.
    return file->close() == CCPFileIO::ok;
}

bool PresetMapTable::loadPresetCache (const juce::String& storePath, const ProductPaths* paths)
{
    if (paths == nullptr)
        return false;

    auto file = createFileIO (*paths);

    if (file->openForReading (storePath, os::ownFileLimits::presetCache) != CCPFileIO::ok)
    {
        logUnreadFile (storePath, os::ownFileLimits::presetCache, "the map shows no presets until it is built again");
        return false;
    }

    entries.clear();

    CacheLine line;
    size_t length = 0;

    while (readCacheLine (*file, line, length))
    {
        PresetMapEntry entry;

        if (! parseCacheRecord ({ line, length }, entry))
            continue;

        // The map makes a dot of every record: a cache of more presets than any store holds
        // is refused whole rather than shown in part.
        if ((int) entries.size() == os::ownFileLimits::presetCacheRecords)
        {
            entries.clear();
            juce::Logger::writeToLog (toSystemPath (storePath) + " could not be read (it lists more than "
                                      + juce::String (os::ownFileLimits::presetCacheRecords)
                                      + " presets): the map shows no presets until it is built again");
            return false;
        }

        entries.push_back (entry);
    }

    file->close();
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
    const auto* paths = support.getProductPaths();

    if (paths == nullptr)
        return false;

    auto file = createFileIO (*paths);

    if (file->open (support.getMapBackgroundPath (false), "wb") != CCPFileIO::ok)
        return false;

    {
        QuarvelFileOutputStream stream (*file);
        juce::PNGImageFormat().writeImageToStream (picture, stream);
    }

    // The old picture stays until the new one is whole.
    return file->close() == CCPFileIO::ok;
}

} // namespace vornix
