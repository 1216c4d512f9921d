#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vornix::test {

/** Writes an image as a PNG into the build tree's folder of test artefacts (screenshots a
    person looks at), in the running test program's own folder; returns the file. */
juce::File saveArtefact (const juce::Image& image, const juce::String& fileName);

} // namespace vornix::test
