/*
 * Answers a plug-in's transport queries from plain public fields that a test sets directly. Each
 * getter reports one field or pair of fields, and a null output pointer gives an error instead of
 * a write.
 */
#pragma once

#include <AAX_ITransport.h>

namespace vornix::aaxhost {

/** The host's transport as the next render block sees it; tests set its fields. */
class HostTransport : public AAX_ITransport
{
public:
    // Scale for tickPosition: one beat into the song in 4/4 is 960000.
    static constexpr int64_t kTicksPerQuarter = 960000;

    AAX_Result GetCurrentTempo (double* value) const override { return give (value, tempo); }

    AAX_Result GetCurrentMeter (int32_t* numerator, int32_t* denominator) const override
    {
        // Both pointers are checked before either is written, so a failed call leaves no
        // half-filled meter.
        if (numerator == nullptr || denominator == nullptr)
            return AAX_ERROR_NULL_OBJECT;

        *numerator = meterNumerator;
        *denominator = meterDenominator;
        return AAX_SUCCESS;
    }

    AAX_Result IsTransportPlaying (bool* value) const override { return give (value, playing); }
    AAX_Result GetCurrentTickPosition (int64_t* value) const override { return give (value, tickPosition); }
    AAX_Result GetCurrentNativeSampleLocation (int64_t* value) const override { return give (value, samplePosition); }

    double tempo = 120.0;
    int32_t meterNumerator = 4;
    int32_t meterDenominator = 4;
    bool playing = false;
    // Independent of samplePosition: moving one does not move the other, so a test sets both.
    int64_t tickPosition = 0;
    int64_t samplePosition = 0;

private:
    template <typename T>
    static AAX_Result give (T* out, T value)
    {
        if (out == nullptr)
            return AAX_ERROR_NULL_OBJECT;

        *out = value;
        return AAX_SUCCESS;
    }
};

} // namespace vornix::aaxhost
