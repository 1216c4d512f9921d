#pragma once

namespace vornix::test {

/** The plug-in's own connection to the X server (JUCE's, a Display*), or null when JUCE has
    none open. Use it only on the thread that runs JUCE. */
void* getJuceDisplay();

} // namespace vornix::test
