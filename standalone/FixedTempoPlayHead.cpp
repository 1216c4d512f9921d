/*
 * Answers each position query with the same constants, built afresh. Samples, seconds and quarter
 * notes are all zero, so they agree whatever the sample rate.
 */
#include "FixedTempoPlayHead.h"

namespace standalone {

juce::Optional<juce::AudioPlayHead::PositionInfo> FixedTempoPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm (tempo);
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSamples (0);
    info.setTimeInSeconds (0.0);
    info.setPpqPosition (0.0);
    info.setPpqPositionOfLastBarStart (0.0);
    info.setBarCount (0);
    info.setIsPlaying (false);
    info.setIsRecording (false);
    info.setIsLooping (false);
    return info;
}

} // namespace standalone
