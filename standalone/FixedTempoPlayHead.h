#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace standalone {

/**
    The application's host position: a transport that never moves, stopped at the start of
    bar 1 in 4/4, at 120 beats per minute. The plug-in reads only the tempo, so its
    tempo-synced settings run at 120 BPM. Holds no state; safe to call from the audio thread.
*/
class FixedTempoPlayHead : public juce::AudioPlayHead
{
public:
    static constexpr double tempo = 120.0;

    juce::Optional<PositionInfo> getPosition() const override;
};

} // namespace standalone
