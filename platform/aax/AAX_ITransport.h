#pragma once

#include "AAX.h"

/** The host's transport at the current render block: tempo, meter and position. */
class AAX_ITransport
{
public:
    /** In beats per minute. */
    virtual AAX_Result GetCurrentTempo (double* tempo) const = 0;
    virtual AAX_Result GetCurrentMeter (int32_t* numerator, int32_t* denominator) const = 0;
    virtual AAX_Result IsTransportPlaying (bool* playing) const = 0;
    /** The position of the block's first sample in ticks, 960,000 to a quarter note. */
    virtual AAX_Result GetCurrentTickPosition (int64_t* ticks) const = 0;
    /** The position of the block's first sample in samples. */
    virtual AAX_Result GetCurrentNativeSampleLocation (int64_t* sample) const = 0;

protected:
    ~AAX_ITransport() = default;
};
