#include "Artefacts.h"

namespace vornix::test {

juce::File saveArtefact (const juce::Image& image, const juce::String& fileName)
{
    // One folder per test program, named as the folder of its tests (editor_tests: editor).
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    const juce::File folder = juce::File (VORNIX_ARTEFACT_ROOT).getChildFile (program.upToLastOccurrenceOf ("_tests", false, false));
    folder.createDirectory();
    const auto file = folder.getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

} // namespace vornix::test
