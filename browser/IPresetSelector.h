#pragma once

namespace vornix {

struct PresetMapEntry;

/** Where the map's dots and the list send the preset that the user chose, and where the map
    reports that a rebuild replaced its files. The browser implements it. */
class IPresetSelector
{
public:
    virtual ~IPresetSelector() = default;

    /** The user chose entry: load it and record it in the history. */
    virtual void selectPreset (const PresetMapEntry* entry) = 0;

    /** The map's files were rebuilt; what shows them is out of date. */
    virtual void mapDataChanged() {}
};

} // namespace vornix
