#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vornix::test {

/** The editor's window as it first opens with nothing remembered (page 2, 527 px, skin 0)
    on the user's preset store, rendered in this process: what a screenshot of its window in
    a host must show. With onFirstPreset, once the first preset of the first bank is chosen. */
juce::Image expectedEditorFrame (bool onFirstPreset = false);

} // namespace vornix::test
