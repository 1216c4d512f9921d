#pragma once

#include <pluginterfaces/fst/fst.h>

class AAX_ITransport;

namespace Quarvel {

/** Ticks of the AAX transport's positions in one quarter note. */
inline constexpr double kTicksPerQuarterNote = 960000.0;

/**
    Fills a plug-in's time information from the AAX transport at the start of a block: the
    sample position, tempo, time signature and position in quarter notes, all flagged valid,
    and the playing flag while the transport plays. The sample rate and every other field are
    left as they are. The transport's result codes are not examined: what it does not answer
    reads as zero.
*/
void ReadTransport (const AAX_ITransport& transport, VstTimeInfo& time) noexcept;

} // namespace Quarvel
