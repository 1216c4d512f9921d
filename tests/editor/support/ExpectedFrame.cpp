#include "ExpectedFrame.h"

#include "support/EditorInstance.h"

namespace vornix::test {

juce::Image expectedEditorFrame (bool onFirstPreset)
{
    // On the user's store the plug-in under test reads too: the toolbar shows its names.
    EditorInstance vornix ({}, {}, true);
    if (onFirstPreset)
        vornix.instrument->selectBankSubBankPreset (0, 0, 0);
    vornix.editor().open (nullptr);
    juce::Image image = renderFrame (*vornix.editor().getFrame());
    vornix.editor().close();
    return image;
}

} // namespace vornix::test
