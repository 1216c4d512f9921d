#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace juce {
class LookAndFeel;
class TooltipWindow;
} // namespace juce

namespace vornix {

/** Makes the look and feel that the plug-in's JUCE windows take by default. */
using LookAndFeelMaker = std::function<std::unique_ptr<juce::LookAndFeel>()>;

/**
    Starts what the plug-in's JUCE windows (the preset browser's window, message boxes, file
    choosers) need inside a host: JUCE's user-interface layer, a tooltip window whose tips
    appear after 300 ms, the default sans-serif font as the fallback font, and the default
    look and feel that makeLookAndFeel makes (JUCE's own when it makes none).

    The first instance of the process calls it, and the last one releasePluginGuiGlobals,
    under the lock that counts the instances; JUCE's objects are made and deleted with
    JUCE's message thread locked.
*/
void setupPluginGuiGlobals (const LookAndFeelMaker& makeLookAndFeel);

/**
    Removes the tooltip window and the default look and feel, deletes every JUCE top-level
    window still open (a preset browser window, a message box), and shuts JUCE's
    user-interface layer down (JUCE stays up while its message loop holds it). An owner of a
    window that may outlive the last instance holds it through a juce::Component::SafePointer,
    which this leaves null, and never deletes it by a plain pointer.
*/
void releasePluginGuiGlobals();

/** The tooltip window while the globals exist, else null. */
juce::TooltipWindow* getPluginTooltipWindow();

/** The wall-clock time in milliseconds since 1970 (seconds × 1000 + milliseconds). Any
    thread. */
std::int64_t getTimeMs();

} // namespace vornix
