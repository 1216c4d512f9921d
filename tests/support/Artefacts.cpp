#include "Artefacts.h"

namespace vornix::test {

juce::File saveArtefact (const juce::Image& image, const juce::String& fileName)
{
    const juce::File folder (VORNIX_ARTEFACT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (fileName);
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

} // namespace vornix::test
