// The plug-in's own JUCE under a host that knows nothing of JUCE: its message loop runs the
// preferences' timer while no editor is open.

#include "support/VstTestSupport.h"
#include "support/WaitUntil.h"

namespace vornix::test {
namespace {

class RawHostPreferences : public FreshXdgFolders
{
protected:
    juce::File prefsFile() const { return dataHome.getChildFile ("Quarvel/Vornix2/Vornix2.prefs"); }

    TestHost host;
};

TEST_F (RawHostPreferences, APendingPreferencesSaveIsWrittenWhileNoEditorIsOpen)
{
    LoadedPlugin plugin;
    ASSERT_NE (nullptr, plugin.effect);
    plugin.start();

    // The first instance on this machine records that the old MIDI template was looked for;
    // the save follows 300 ms later, on the plug-in's own message thread, while the host
    // only plays.
    std::vector<float> left (256), right (256);
    float* outputs[] = { left.data(), right.data() };
    EXPECT_TRUE (waitUntil ([&] { return prefsFile().loadFileAsString().contains ("configimported:1"); },
                            [&] { plugin.effect->processReplacing (plugin.effect, nullptr, outputs, 256); }))
        << "the pending save was never written";
}

} // namespace
} // namespace vornix::test
