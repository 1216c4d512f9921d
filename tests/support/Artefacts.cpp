#include "Artefacts.h"

namespace vornix::test {

juce::File saveArtefact (const juce::Image& image, const juce::String& fileName)
{
    // One folder per test program, named as the folder of its tests (editor_tests: editor).
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    const juce::File folder = juce::File (VORNIX_ARTEFACT_ROOT).getChildFile (program.upToLastOccurrenceOf ("_tests", false, false));
    folder.createDirectory();
    const auto file = folder.getChildFile (fileName);
    // Written beside it and put in its place whole: the same test run twice at once keeps one
    // picture or the other, never a file that the other run removed or half wrote.
    juce::TemporaryFile written (file);
    {
        juce::FileOutputStream out (written.getFile());
        if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
            return file;
    }
    written.overwriteTargetFileWithTemporary();
    return file;
}

} // namespace vornix::test
