#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vornix::test {

/** The editor's window as it first opens with nothing remembered (page 2, 527 px, skin 0)
    on the user's preset store, rendered in this process: what a screenshot of its window in
    a host must show. With onFirstPreset, once the first preset of the first bank is chosen. */
juce::Image expectedEditorFrame (bool onFirstPreset = false);

/** A box of the plug-in's, as this process's JUCE draws it with the product's look, and
    where its buttons stand in it: what the box shows above buttonTop is its icon, title and
    message, which no pointer or keyboard focus changes. */
struct ExpectedBox
{
    juce::Image picture;
    int buttonTop = 0;
    /** Each button's place in the box, in the order given. */
    std::vector<juce::Rectangle<int>> buttons;
};

/** The box that the plug-in shows with that title, message, icon and buttons (by default a
    warning with one "OK"). */
ExpectedBox expectedBox (const juce::String& title, const juce::String& message,
                         juce::MessageBoxIconType icon = juce::MessageBoxIconType::WarningIcon,
                         const std::vector<juce::String>& buttons = { "OK" });

} // namespace vornix::test
