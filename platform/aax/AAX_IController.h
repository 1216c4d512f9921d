#pragma once

#include "AAX.h"

/** The host's side of one effect instance, as its parameters object and GUI see it. */
class AAX_IController
{
public:
    virtual AAX_Result GetSampleRate (AAX_CSampleRate* sampleRate) const = 0;

    /** Hands the host a packet for a data-in port; the port holds it from the next render
        call on. The host copies the data. */
    virtual AAX_Result PostPacket (AAX_CFieldIndex field, const void* data, uint32_t size) = 0;

protected:
    ~AAX_IController() = default;
};
