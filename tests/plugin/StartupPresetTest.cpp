// The start-up preset: the first preset of the store, then preset 110 of sub-bank 7 of the
// "All" bank, each index falling back to 0 where a list is shorter.

#include "support/VstTestSupport.h"

namespace vornix::test {
namespace {

using StartupPreset = InstanceTest;

// The two recorded loads show the order: the store's first preset, then the preset the instance
// starts on.
TEST_F (StartupPreset, AStoreLargeEnoughStartsOnPreset110OfSubBank7OfTheAllBank)
{
    struct BigStoreParts final : ProductParts
    {
        std::unique_ptr<PresetStore> createPresetStore (const ProductPaths&) override
        {
            auto big = std::make_unique<CountedStore>();
            // Outer index is the bank, inner the sub-bank: bank 0 has one sub-bank of 2 presets,
            // bank 1 two of 3, bank 2 nine of 5. Sub-bank 7 of bank 2 is then raised to 120, so
            // that index 110 exists and no index falls back to 0.
            big->presetCounts = { { 2 }, { 3, 3 }, std::vector<int> (9, 5) };
            big->presetCounts[2][7] = 120;
            // The pointer is taken before ownership passes to the caller, and it is valid only
            // while that store lives.
            made = big.get();
            return big;
        }
        Preferences& getPreferences() override { return preferences; }
        std::unique_ptr<EditorOperations> createEditor (CVornix&) override { return std::make_unique<NullEditor>(); }
        void autoloadBanks (CVornix&) override {}
        void importOldMidiTemplate (ControlManager&) override {}

        CountedStore* made = nullptr;
        UnstoredPreferences preferences;
    } big;

    std::unique_ptr<CVornix> instance (static_cast<CVornix*> (createEffectInstance (TestHost::callback, big)));
    ASSERT_NE (nullptr, instance);
    ASSERT_EQ (2u, big.made->loads.size());
    EXPECT_EQ ("0/0/0", big.made->loads[0]);
    EXPECT_EQ ("2/7/110", big.made->loads[1]);

    const PresetSelection& s = instance->getParameterModel().getSelection();
    EXPECT_EQ (2, s.bank);
    EXPECT_EQ (7, s.subBank);
    EXPECT_EQ (110, s.preset);
    // Each position is the index divided by the count, not by the count less one: bank 2 of 3,
    // sub-bank 7 of 9, preset 110 of 120.
    EXPECT_FLOAT_EQ (2.0f / 3.0f, instance->getParameter (param::kBank));
    EXPECT_FLOAT_EQ (7.0f / 9.0f, instance->getParameter (param::kSubBank));
    EXPECT_FLOAT_EQ (110.0f / 120.0f, instance->getParameter (param::kPreset));
    char name[32] {};
    instance->getProgramName (name);
    EXPECT_STREQ ("2/7/110", name);
}

} // namespace
} // namespace vornix::test
