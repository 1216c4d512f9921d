#pragma once

#include <juce_graphics/juce_graphics.h>

namespace vornix::test {

/** The demo editor's frame as it draws itself, rendered in this process: what a screenshot
    of its window must show. */
juce::Image expectedDemoFrame();

} // namespace vornix::test
