/*
 * Keeps an ordered list of presets in step with their numbered folders on disk. The raw-pointer
 * list gives the order, and a second list of unique pointers holds the presets owned here, so
 * referenced presets share the order without being destroyed with it. A preset's index names its
 * folder, while its position is only its place in the list; sorting brings the two back together.
 */
#include "PresetSubBank.h"

#include "CCPFileIO.h"
#include "ProductPaths.h"
#include "StoreFolders.h"

#include <algorithm>

namespace vornix {

PresetSubBank::PresetSubBank (const ProductPaths& productPaths)
    : paths (productPaths)
{
}

// Copies through the ordered list, so presets the source only refers to also become owned copies
// here.
PresetSubBank::PresetSubBank (const PresetSubBank& other)
    : paths (other.paths),
      index (other.index),
      name (other.name)
{
    owned.reserve (other.presets.size());
    presets.reserve (other.presets.size());

    for (const Preset* preset : other.presets)
    {
        owned.push_back (std::make_unique<Preset> (*preset));
        owned.back()->setIndex ((int) presets.size());
        presets.push_back (owned.back().get());
    }
}

Preset* PresetSubBank::getPreset (int position) const
{
    return position >= 0 && position < getPresetCount() ? presets[(size_t) position] : nullptr;
}

int PresetSubBank::findPreset (const std::string& presetName) const
{
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i]->getName() == presetName)
            return (int) i;

    return -1;
}

int PresetSubBank::addPreset (std::unique_ptr<Preset> preset, const juce::String& bankPath, bool writeFiles, const std::string& parameters)
{
    if (preset == nullptr)
        return -1;

    const int position = getPresetCount();
    preset->setIndex (position);
    // The raw pointer has to be taken before the move below empties preset.
    presets.push_back (preset.get());
    owned.push_back (std::move (preset));

    return writeFiles ? createPresetFolder (presets.back()->getName(), bankPath, position, parameters) : 0;
}

void PresetSubBank::addPresetReference (Preset* preset)
{
    if (preset != nullptr)
        presets.push_back (preset);
}

int PresetSubBank::removePreset (int position, const juce::String& bankPath)
{
    Preset* preset = getPreset (position);

    if (preset == nullptr)
        return -1;

    // The folder is found by the preset's index, not its position: after position 1 of three is
    // removed, the preset now at position 1 still lives in I2. Deleting the folder first lets a
    // failure return with both lists untouched.
    if (const int status = deletePresetFolder (bankPath, preset->getIndex()); status != 0)
        return status;

    presets.erase (presets.begin() + position);
    // Destroys an owned preset; for a referenced one nothing matches, and its owner keeps it.
    owned.erase (std::remove_if (owned.begin(), owned.end(), [preset] (const auto& p) { return p.get() == preset; }), owned.end());
    return 0;
}

void PresetSubBank::clearPresets()
{
    presets.clear();
    owned.clear();
}

int PresetSubBank::sortPresets (const juce::String& bankPath)
{
    std::stable_sort (presets.begin(), presets.end(), [] (const Preset* a, const Preset* b) { return a->getName() < b->getName(); });

    // Slot n holds the old folder number of the preset now at position n: "b" in 0 and "a" in 1
    // sort to {1, 0}.
    std::vector<int> oldNumbers;

    for (const Preset* preset : presets)
        oldNumbers.push_back (preset->getIndex());

    const FolderRenames renames {
        [this, &bankPath] (int oldPreset, int newPreset) { return paths.renamePresetFolderToNumber (bankPath, index, oldPreset, newPreset); },
        [this, &bankPath] (int preset) { return paths.renameNumberToPresetFolder (bankPath, index, preset); }
    };
    const int status = renumberFolders (paths, subBankFolderPath (paths, bankPath, index), presetLetter, oldNumbers, renames);

    // The indexes still name the old folders until the renumbering has succeeded.
    if (status == 0)
        for (size_t i = 0; i < presets.size(); ++i)
            presets[i]->setIndex ((int) i);

    return status;
}

int PresetSubBank::createPresetFolder (const std::string& presetName, const juce::String& bankPath, int preset,
                                       const std::string& parameters) const
{
    auto io = createFileIO (paths);

    // The callback writes the name file first; a nonzero status skips the parameter file and goes
    // back to makeEntryFolder.
    return makeEntryFolder (paths, *io, subBankFolderPath (paths, bankPath, index), numberedFolderName (presetLetter, preset),
                            [&] (const juce::String& folder) {
                                if (const int status = createTextFile (*io, joinStorePath (paths, folder, presetNameFile), presetName); status != 0)
                                    return status;

                                return createByteFile (*io, joinStorePath (paths, folder, parameterFileName), parameters);
                            });
}

int PresetSubBank::deletePresetFolder (const juce::String& bankPath, int preset) const
{
    auto io = createFileIO (paths);
    return removeFolder (paths, *io, subBankFolderPath (paths, bankPath, index), numberedFolderName (presetLetter, preset));
}

} // namespace vornix
