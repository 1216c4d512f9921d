#pragma once

#include "PlayablePatch.h"
#include "StoreFixture.h"
#include "VstTestSupport.h"

#include <PresetManager.h>
#include <SharedObjects.h>

namespace vornix::test {

/**
    One instance on the user's store of a fresh data folder, as the product makes it, with a
    test host and an editor that records what it is told.
*/
class PresetInstance : public StoreFixture
{
protected:
    PresetInstance() { parts.useUserStore = true; }

    void create()
    {
        effect.reset (static_cast<CVornix*> (createEffectInstance (TestHost::callback, parts)));
        ASSERT_NE (nullptr, effect);
    }

    void TearDown() override { effect.reset(); }

    PresetManager& manager() { return *SharedObjects::getPresetStore()->getPresetManager(); }

    static juce::String presetFolder (int bank, int subBank, int preset)
    {
        return "save\\P" + juce::String (bank) + "\\B" + juce::String (subBank) + "\\I" + juce::String (preset);
    }

    void writeParameters (int bank, int subBank, int preset, const std::string& text)
    {
        writeBytes (presetFolder (bank, subBank, preset) + "\\Parametres", text);
    }

    std::string readParameters (int bank, int subBank, int preset)
    {
        return readBytes (presetFolder (bank, subBank, preset) + "\\Parametres");
    }

    /** The selected names as "bank/sub-bank/preset". */
    std::string selectedNames()
    {
        char bank[CVornix::nameSize], subBank[CVornix::nameSize], preset[CVornix::nameSize];
        effect->getCurrentNames (bank, subBank, preset);
        return std::string (bank) + "/" + subBank + "/" + preset;
    }

    /** The selected indexes as "bank/sub-bank/preset". */
    std::string selection()
    {
        return std::to_string (effect->getCurrentBank()) + "/" + std::to_string (effect->getCurrentSubBank()) + "/"
               + std::to_string (effect->getCurrentPreset());
    }

    float parameter (int index) { return effect->getParameter (index); }

    TestHost host;
    TestParts parts;
    std::unique_ptr<CVornix> effect;
};

} // namespace vornix::test
