#pragma once

#include "Preset.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

namespace vornix {

class ProductPaths;

/**
    A sub-bank: a named, ordered list of presets whose positions are the numbers of their
    folders. In a real bank it owns its presets; a sub-bank of the merged "All" bank only
    refers to presets that real sub-banks own.

    The operations that take a bank path keep the list and the preset folders of
    bankPath\B<index> together; each answers 0 or the file layer's code of the first step
    that failed.
*/
class PresetSubBank
{
public:
    explicit PresetSubBank (const ProductPaths& paths);
    /** The same name and index, and a copy of each preset, owned, with its position as its
        index. */
    PresetSubBank (const PresetSubBank& other);
    PresetSubBank& operator= (const PresetSubBank&) = delete;

    const std::string& getName() const noexcept { return name; }
    void setName (std::string newName)          { name = std::move (newName); }

    /** The position in the bank, which is the number of the sub-bank's folder; -1 until
        the sub-bank is placed. */
    int getIndex() const noexcept  { return index; }
    void setIndex (int newIndex)   { index = newIndex; }

    int getPresetCount() const noexcept { return (int) presets.size(); }
    /** The preset at that position; null outside the list. */
    Preset* getPreset (int position) const;
    /** The position of the first preset with exactly this name, or -1. */
    int findPreset (const std::string& presetName) const;

    /** Appends the preset with the count as its index; with writeFiles, creates its folder
        in the sub-bank folder (createPresetFolder), its parameter file holding parameters. */
    int addPreset (std::unique_ptr<Preset> preset, const juce::String& bankPath, bool writeFiles, const std::string& parameters = {});
    /** Appends a preset that another sub-bank owns, leaving its index alone. */
    void addPresetReference (Preset* preset);
    /** Takes the preset at that position out of the list and its folder out of the store.
        When the folder cannot be taken away, the preset stays in the list. */
    int removePreset (int position, const juce::String& bankPath);
    /** Destroys the presets this sub-bank owns and empties the list. */
    void clearPresets();

    /** Sorts the presets by name (byte by byte, stable) and renumbers their folders to
        match; every index then equals its position. */
    int sortPresets (const juce::String& bankPath);

    /** Creates folder I<preset> in the sub-bank folder with the name file holding name and
        the parameter file holding parameters (byte for byte), whole or not at all
        (makeEntryFolder). */
    int createPresetFolder (const std::string& presetName, const juce::String& bankPath, int preset, const std::string& parameters) const;
    /** Takes folder I<preset>, with its files, out of the sub-bank folder. */
    int deletePresetFolder (const juce::String& bankPath, int preset) const;

private:
    const ProductPaths& paths;
    std::vector<Preset*> presets;
    std::vector<std::unique_ptr<Preset>> owned;
    int index = -1;
    std::string name = "SubBank?";
};

} // namespace vornix
