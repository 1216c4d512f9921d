// The plug-in's editor opened the way a host that knows nothing of JUCE opens it: the raw
// entry point, the editor requests and a window of the host's own. A screenshot of the
// display (saved as a test artefact) must show exactly the window the editor draws.

#include "editor/support/ExpectedFrame.h"
#include "support/MachineNeeds.h"
#include "support/PixelDifferences.h"
#include "support/Artefacts.h"
#include "VornixEditor.h"
#include "support/X11HostWindow.h"
#include "support/TestFolders.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace vornix::test {
namespace {

VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

/** The plug-in keeps its settings in a data folder of the test's own. */
class RawHostEditor : public FreshXdgFolders
{
};

TEST_F (RawHostEditor, OpensTheWindowInTheHostsWindowAndClosesIt)
{
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());
    const juce::Image expected = expectedEditorFrame();

    X11HostWindow host (display.getName(), VornixEditor::windowWidth, VornixEditor::pageHeight);
    ASSERT_TRUE (host.isMapped());
    void* library = dlopen (VORNIX_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (nullptr, library) << dlerror();
    auto* entry = reinterpret_cast<AEffect* (*) (audioMasterCallback)> (dlsym (library, "VSTPluginMain"));
    ASSERT_NE (nullptr, entry);
    AEffect* effect = entry (hostCallback);
    ASSERT_NE (nullptr, effect);
    const auto dispatch = [effect] (int opcode, VstIntPtr value = 0, void* ptr = nullptr) {
        return effect->dispatcher (effect, opcode, 0, value, ptr, 0.0f);
    };
    dispatch (effOpen);
    EXPECT_NE (0, effect->flags & effFlagsHasEditor);
    EXPECT_EQ (1, dispatch (vst2::kEffSetEditKnobMode, (VstIntPtr) vst2::KnobMode::linear));

    ERect* rect = nullptr;
    EXPECT_NE (0, dispatch (effEditGetRect, 0, &rect));
    ASSERT_NE (nullptr, rect);
    EXPECT_EQ (expected.getWidth(), rect->right - rect->left);
    EXPECT_EQ (expected.getHeight(), rect->bottom - rect->top);

    // Opened twice, as hosts do when the user shows the editor again.
    for (const char* artefact : { "editor-raw-host.png", "editor-raw-host-reopened.png" })
    {
        EXPECT_EQ (1, dispatch (effEditOpen, 0, host.getHandle()));
        // The host idles the editor until the screen shows it, however busy the machine is.
        juce::Image screen;
        waitUntil (
            [&] {
                screen = display.takeScreenshot();
                return countDifferences (screen, host.getScreenPosition(), expected) == 0;
            },
            [&] {
                dispatch (effEditIdle);
                host.drain();
            });
        ASSERT_TRUE (screen.isValid());
        saveArtefact (screen, artefact);
        EXPECT_EQ (0, countDifferences (screen, host.getScreenPosition(), expected)) << artefact;
        dispatch (effEditClose);
        host.drain();
    }

    dispatch (effClose);
    dlclose (library);
}

} // namespace
} // namespace vornix::test
