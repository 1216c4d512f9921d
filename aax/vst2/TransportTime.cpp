/*
 * Takes a snapshot of the AAX transport and writes it into a VST 2.4 time record.
 */
#include "TransportTime.h"

#include <AAX_ITransport.h>

namespace Quarvel {

void ReadTransport (const AAX_ITransport& transport, VstTimeInfo& time) noexcept
{
    int64_t samplePosition = 0, ticks = 0;
    double tempo = 0.0;
    int32_t numerator = 0, denominator = 0;
    bool playing = false;

    transport.GetCurrentNativeSampleLocation (&samplePosition);
    transport.GetCurrentTempo (&tempo);
    transport.GetCurrentMeter (&numerator, &denominator);
    transport.GetCurrentTickPosition (&ticks);
    transport.IsTransportPlaying (&playing);

    // Assigned rather than merged, so a playing flag from an earlier block does not linger.
    time.flags = kVstPpqPosValid | kVstTempoValid | kVstTimeSigValid | (playing ? kVstTransportPlaying : 0);
    time.samplePos = static_cast<double> (samplePosition);
    time.tempo = tempo;
    time.timeSigNumerator = numerator;
    time.timeSigDenominator = denominator;
    // 1,440,000 ticks give 1.5 quarter notes; converting to double first keeps the fraction.
    time.ppqPos = static_cast<double> (ticks) / kTicksPerQuarterNote;
}

} // namespace Quarvel
