#pragma once

#include "VstKeyCode.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vstgui_detail {

/** A JUCE key as the VST key record has it: a character, or a virtual key, and modifiers. */
VstKeyCode toVstKey (const juce::KeyPress& key);

/** A VST key record (as a host hands it on) as JUCE has it: its virtual key, or else its
    printable character, with its modifiers. Not valid for a record of neither. */
juce::KeyPress toJuceKey (const VstKeyCode& key);

} // namespace vstgui_detail
