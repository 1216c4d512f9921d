// The plug-in with the demo editor: what the library's entry points make in the demo
// module, so that hosts in the tests open a frame through the plug-in's editor requests.

#include "CVornix.h"
#include "DemoEditor.h"

namespace vornix {

namespace {

class DemoParts final : public ProductParts
{
public:
    std::unique_ptr<PresetStore> createPresetStore (const ProductPaths& paths) override { return stand.createPresetStore (paths); }
    Preferences& getPreferences() override { return stand.getPreferences(); }
    std::unique_ptr<EditorOperations> createEditor (CVornix& instrument) override
    {
        return std::make_unique<test::DemoEditor> (&instrument);
    }
    void autoloadBanks (CVornix&) override {}
    void importOldMidiTemplate (ControlManager&) override {}

private:
    StandInParts stand;
};

} // namespace

AudioEffect* createEffectInstance (audioMasterCallback audioMaster)
{
    static DemoParts parts;
    return createEffectInstance (audioMaster, parts);
}

} // namespace vornix
