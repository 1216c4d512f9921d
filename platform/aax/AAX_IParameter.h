#pragma once

#include "AAX.h"
#include "AAX_CString.h"

/**
    One automatable value of an effect, known to the host by its identifier. The host sees
    it normalised to 0 to 1; its taper maps that to the real value, and its display delegate
    writes the real value as text.
*/
class AAX_IParameter
{
public:
    virtual ~AAX_IParameter() = default;

    virtual AAX_CParamID Identifier() const = 0;
    virtual const AAX_CString& Name() const = 0;

    virtual double GetNormalizedValue() const = 0;

    /** Stores the value; values outside 0 to 1 are clamped, a value that is not a number is
        ignored. Safe on any thread. */
    virtual void SetNormalizedValue (double value) = 0;

    virtual double GetNormalizedDefaultValue() const = 0;

    virtual void SetNumberOfSteps (uint32_t steps) = 0;
    virtual uint32_t GetNumberOfSteps() const = 0;

    virtual void SetType (AAX_EParameterType type) = 0;
    virtual AAX_EParameterType GetType() const = 0;

    virtual bool Automatable() const = 0;

    /** The current value's text. @returns false when it has none */
    virtual bool GetValueString (AAX_CString* text) const = 0;

    /** Writes the real value as a packet of one value: a boolean as a 32-bit 0 or 1, other
        types as they are. @returns the bytes written, 0 when size is too small */
    virtual uint32_t GetPacket (void* data, uint32_t size) const = 0;
};
