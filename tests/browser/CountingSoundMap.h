#pragma once

#include <ProgramBlock.h>
#include <SoundMapSupport.h>

#include <functional>
#include <vector>

namespace vornix::test {

/** The instrument as the browser sees it, counting the presets it is asked to load and the
    refreshes of its editor; everything else goes straight to the instrument. */
class CountingSoundMap final : public ISoundMapSupport
{
public:
    explicit CountingSoundMap (ISoundMapSupport& instrument) : target (instrument) {}

    int nextParameter (int n) override { return target.nextParameter (n); }
    float getParameterWeight (int n) override { return target.getParameterWeight (n); }
    bool isParameterContinuous (int n) override { return target.isParameterContinuous (n); }
    bool isParameterNominal (int n) override { return target.isParameterNominal (n); }
    void getDefaultProgram (ProgramBlock& program) override { target.getDefaultProgram (program); }
    void getCurrentProgram (ProgramBlock& program) override { target.getCurrentProgram (program); }
    void setCurrentProgram (const ProgramBlock& program) override { target.setCurrentProgram (program); }
    void buildFeatureVector (std::vector<float>& vector, const ProgramBlock& program) override
    {
        target.buildFeatureVector (vector, program);
    }
    void holdCurrentPreset() override { target.holdCurrentPreset(); }
    void releaseCurrentPreset() override { target.releaseCurrentPreset(); }
    void refreshEditor() override
    {
        ++refreshes;
        target.refreshEditor();
    }
    void closeMapWindow() override { target.closeMapWindow(); }
    float getParameterValue (int index, const ProgramBlock& program) override { return target.getParameterValue (index, program); }
    void setParameterValue (int index, ProgramBlock& program, float value) override
    {
        target.setParameterValue (index, program, value);
    }
    void setCurrentParameterValue (int index, float value) override { target.setCurrentParameterValue (index, value); }
    int getNextPresetId (int id) override { return target.getNextPresetId (id); }
    void selectPresetById (int id) override
    {
        loads.push_back (id);
        target.selectPresetById (id);

        if (onLoad)
            onLoad (id);
    }
    juce::String getPresetNameById (int id) override { return target.getPresetNameById (id); }
    juce::String getBankNameById (int id) override { return target.getBankNameById (id); }
    int getSoundCategoryById (int id) override { return target.getSoundCategoryById (id); }
    ProductPaths* getProductPaths() override { return target.getProductPaths(); }
    juce::String getPresetCachePath() override { return target.getPresetCachePath(); }
    juce::String getMapBackgroundPath (bool absolute) override { return target.getMapBackgroundPath (absolute); }
    std::atomic<int>* getProcessLock() override { return target.getProcessLock(); }

    /** The ids of the presets loaded through this interface, in order. */
    std::vector<int> loads;
    int refreshes = 0;
    /** Called after each load has reached the instrument: a test's way to act, or fail, in
        the middle of a walk. */
    std::function<void (int id)> onLoad;

private:
    ISoundMapSupport& target;
};

} // namespace vornix::test
