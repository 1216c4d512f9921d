/*
 * Plays the instrument's part for the preset map, with the presets in a vector and one current
 * program that preset loads, program sets and live parameter writes all change. The first hold
 * saves that program and the matching last release puts it back, so presets can be loaded in
 * between without losing it. Along the way it logs loaded ids, live writes and process counter
 * values, and it calls the test's hooks from inside loads and path queries.
 */
#pragma once

#include <ProductPaths.h>
#include <ProgramBlock.h>
#include <SoundMapParameters.h>
#include <SoundMapSupport.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace vornix::test {

/** One preset of the fixture store: the parameter values it holds beside the defaults. */
struct FixturePreset
{
    int id;
    juce::String name;
    juce::String bank;
    int type;
    // Keyed by parameter index; an index that has no word in the program block is ignored on
    // loading.
    std::map<int, float> values;
};

/**
    The instrument as the preset map sees it, over a small store held in memory: the
    plug-in's parameter ranges, weights and nominal parameters, programs in real program
    blocks, and a process counter raised around every load as the plug-in does. Hooks let a
    test act in the middle of a build.
*/
class FixtureSoundMap : public SoundMapSupportImpl
{
public:
    explicit FixtureSoundMap (std::vector<FixturePreset> storePresets = {})
        : presets (std::move (storePresets)), paths (createProductPaths())
    {
        // Indexes 256 to 262 fall in none of these ranges.
        addParameterRange (0, 117, true);
        addParameterRange (118, 177, false);
        addParameterRange (178, 255, false);
        addParameterRange (263, 264, false);
        getDefaultProgram (current);
    }

    float getParameterWeight (int n) override { return getSoundMapWeight (n); }
    bool isParameterNominal (int n) override { return isNominalParameter (n); }

    void getDefaultProgram (ProgramBlock& program) override
    {
        std::memset (&program, 0, sizeof (program));
        makeDefaultProgram (program);
    }

    void getCurrentProgram (ProgramBlock& program) override { program = current; }

    void setCurrentProgram (const ProgramBlock& program) override
    {
        // Read before the program changes, so a test can tell whether the set happened while the
        // process lock was held.
        countersSeenByProgramSets.push_back (processLock.load());
        current = program;
        ++programSets;
    }

    /** A walk's hold keeps the current program, which its release puts back; nested holds
        count. */
    void holdCurrentPreset() override
    {
        // Only the outermost hold saves. After hold, load, hold, release, release, the program
        // from before the first hold is back, not the loaded one.
        if (holdDepth++ == 0)
            held = current;
    }

    void releaseCurrentPreset() override
    {
        // Logged for nested releases too, and before the program is put back.
        countersSeenByReleases.push_back (processLock.load());

        if (--holdDepth == 0)
            current = held;
    }

    void refreshEditor() override {}
    void closeMapWindow() override {}

    float getParameterValue (int index, const ProgramBlock& program) override
    {
        return vornix::getParameterValue (program, index);
    }

    void setParameterValue (int index, ProgramBlock& program, float value) override
    {
        if (auto* word = parameterWord (program, index))
            *word = value;
    }

    void setCurrentParameterValue (int index, float value) override
    {
        setParameterValue (index, current, value);
        // Logged even when the index has no word and nothing was written.
        liveWrites.push_back (index);
    }

    int getNextPresetId (int id) override
    {
        // Takes the first larger id in vector order, so presets must be in ascending id order:
        // with ids 5, 2 a walk from -1 gives 5 and then ends, missing 2.
        for (auto& p : presets)
            if (p.id > id)
                return p.id;

        return -1;
    }

    void selectPresetById (int id) override
    {
        // Held until the method returns, so the onLoad hook also runs with the counter raised.
        const ScopedProcessLock loading (getProcessLock());
        countersSeenByLoads.push_back (processLock.load());

        // An unknown id leaves the current program as it was, but is still logged and reported to
        // the hook.
        if (auto* p = find (id))
        {
            // Back to the defaults first, so no value of the preset loaded before remains where
            // this one has none.
            getDefaultProgram (current);

            for (auto& [index, value] : p->values)
                setParameterValue (index, current, value);
        }

        loadedIds.push_back (id);

        if (onLoad)
            onLoad (id);
    }

    juce::String getPresetNameById (int id) override { return find (id) != nullptr ? find (id)->name : "Error"; }
    juce::String getBankNameById (int id) override { return find (id) != nullptr ? find (id)->bank : "Error"; }
    int getSoundCategoryById (int id) override { return find (id) != nullptr ? find (id)->type : 0; }

    ProductPaths* getProductPaths() override { return paths.get(); }

    juce::String getPresetCachePath() override
    {
        if (onCachePath)
            onCachePath();

        return paths->getRootFolder() + paths->getSeparator() + "presetCache.dat";
    }

    juce::String getMapBackgroundPath (bool absolute) override
    {
        // Runs for both the absolute and the relative form, before the path is made.
        if (onBackgroundPath)
            onBackgroundPath();

        if (absolute)
            return backgroundFile().getFullPathName();

        return paths->getRootFolder() + paths->getSeparator() + "mapBackground.png";
    }

    int getProcessCounter() const { return processLock.load(); }

    juce::File storeFolder() const { return getDataFolder (productFolderName, paths->getRegistryKey()).getChildFile ("save"); }
    juce::File cacheFile() const { return storeFolder().getChildFile ("presetCache.dat"); }
    juce::File backgroundFile() const { return storeFolder().getChildFile ("mapBackground.png"); }

    std::vector<FixturePreset> presets;
    ProgramBlock current {};
    std::vector<int> loadedIds;
    std::vector<int> countersSeenByLoads;
    std::vector<int> countersSeenByProgramSets;
    std::vector<int> liveWrites;
    /** The process counter at each release of a hold. */
    std::vector<int> countersSeenByReleases;
    int holdDepth = 0;
    int programSets = 0;
    std::function<void (int id)> onLoad;
    std::function<void()> onCachePath;
    std::function<void()> onBackgroundPath;

private:
    // The pointer leads into presets, so it holds only until that vector is changed.
    const FixturePreset* find (int id) const
    {
        for (auto& p : presets)
            if (p.id == id)
                return &p;

        return nullptr;
    }

    std::unique_ptr<ProductPaths> paths;
    // Meaningful only while holdDepth is above zero.
    ProgramBlock held {};
};

} // namespace vornix::test
