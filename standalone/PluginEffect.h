#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace standalone {

/** The VST 2 effect that an instance hosts, or null when it hosts another kind of plug-in. */
AEffect* getVstEffect (const juce::AudioPluginInstance& instance);

} // namespace standalone
