/*
 * Holds one parameter as an atomic normalised value and derives the rest on demand: the taper
 * delegate turns it into a real value, which the display delegate turns into text and GetPacket
 * into bytes for the algorithm. The real value is never stored, so the two cannot disagree.
 */
#pragma once

#include "AAX_IDisplayDelegate.h"
#include "AAX_IParameter.h"
#include "AAX_ITaperDelegate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

/** A parameter whose real values are of type T (bool, int32_t or float). */
template <typename T>
class AAX_CParameter : public AAX_IParameter
{
public:
    /* Clones both delegates, so the caller may pass temporaries. The default is a real value and
       is normalised by the taper. */
    AAX_CParameter (AAX_CParamID identifier, const AAX_CString& name, T defaultValue,
                    const AAX_ITaperDelegate<T>& taper, const AAX_IDisplayDelegate<T>& display, bool automatable)
        : id (identifier != nullptr ? identifier : ""),
          displayName (name),
          taperDelegate (taper.Clone()),
          displayDelegate (display.Clone()),
          defaultNormalized (taper.RealToNormalized (defaultValue)),
          normalized (defaultNormalized),
          isAutomatable (automatable)
    {
    }

    AAX_CParamID Identifier() const override { return id.c_str(); }
    const AAX_CString& Name() const override { return displayName; }

    /* Relaxed order is enough for a whole, untorn value; the dispatcher's mark supplies the
       ordering towards the packet. */
    double GetNormalizedValue() const override { return normalized.load (std::memory_order_relaxed); }

    void SetNormalizedValue (double value) override
    {
        /* NaN has to be stopped here because std::clamp would let it through. Other values are
           limited, so 1.5 is stored as 1.0. */
        if (! std::isnan (value))
            normalized.store (std::clamp (value, 0.0, 1.0), std::memory_order_relaxed);
    }

    double GetNormalizedDefaultValue() const override { return defaultNormalized; }

    void SetNumberOfSteps (uint32_t count) override { steps = count; }
    uint32_t GetNumberOfSteps() const override { return steps; }

    void SetType (AAX_EParameterType kind) override { type = kind; }
    AAX_EParameterType GetType() const override { return type; }

    bool Automatable() const override { return isAutomatable; }

    /** The current real value. */
    T GetValue() const { return taperDelegate->NormalizedToReal (GetNormalizedValue()); }

    bool GetValueString (AAX_CString* text) const override { return displayDelegate->ValueToString (GetValue(), text); }

    uint32_t GetPacket (void* data, uint32_t size) const override
    {
        if constexpr (std::is_same_v<T, bool>)
        {
            /* A bool is sent as a 32-bit 0 or 1, so its packet takes 4 bytes and not the size of
               bool. */
            const int32_t word = GetValue() ? 1 : 0;
            return copy (&word, sizeof (word), data, size);
        }
        else
        {
            const T value = GetValue();
            return copy (&value, sizeof (value), data, size);
        }
    }

private:
    /* Copies all or nothing and returns the bytes written: a float into an 8-byte buffer gives 4,
       into a 2-byte one 0. Dispatch posts nothing for 0. */
    static uint32_t copy (const void* value, size_t length, void* data, uint32_t size)
    {
        if (data == nullptr || size < length)
            return 0;

        std::memcpy (data, value, length);
        return static_cast<uint32_t> (length);
    }

    const std::string id;
    const AAX_CString displayName;
    const std::unique_ptr<AAX_ITaperDelegate<T>> taperDelegate;
    const std::unique_ptr<AAX_IDisplayDelegate<T>> displayDelegate;
    /* Must stay declared before normalized, which is initialised from it; members are initialised
       in the order of declaration. */
    const double defaultNormalized;
    std::atomic<double> normalized;
    uint32_t steps = 0;
    AAX_EParameterType type = AAX_eParameterType_Continuous;
    const bool isAutomatable;
};
