/*
 * Opens an editor with no parent window, renders its frame into an image and closes it.
 */
#include "ExpectedFrame.h"

#include "EditorInstance.h"

namespace vornix::test {

juce::Image expectedEditorFrame()
{
    EditorInstance vornix;
    vornix.editor().open (nullptr);
    juce::Image image = renderFrame (*vornix.editor().getFrame());
    vornix.editor().close();
    return image;
}

} // namespace vornix::test
