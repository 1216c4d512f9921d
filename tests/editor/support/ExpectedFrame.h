#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix::test {

/** The editor's window as it first opens with nothing remembered (page 2, 527 px, skin 0)
    on the user's preset store, rendered in this process: what a screenshot of its window in
    a host must show. With onFirstPreset, once the first preset of the first bank is chosen. */
juce::Image expectedEditorFrame (bool onFirstPreset = false);

/** A warning box of the plug-in's with one "OK" button, as this process's JUCE draws it with
    the product's look, and where its button starts: what the box shows above that is its
    icon, title and message, which no pointer or keyboard focus changes. */
struct ExpectedBox
{
    juce::Image picture;
    int buttonTop = 0;
};

/** The box that the plug-in shows with that title and message. */
ExpectedBox expectedBox (const juce::String& title, const juce::String& message);

} // namespace vornix::test
