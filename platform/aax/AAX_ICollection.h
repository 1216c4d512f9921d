#pragma once

#include "AAX.h"

class AAX_IEffectDescriptor;

/** What a plug-in library offers its host: its effects and its package. */
class AAX_ICollection
{
public:
    virtual ~AAX_ICollection() = default;

    /** A new, empty effect descriptor that this collection owns. */
    virtual AAX_IEffectDescriptor* NewDescriptor() = 0;

    /** Adds the effect, as its descriptor stands now, under the identifier. */
    virtual AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor) = 0;

    virtual AAX_Result SetManufacturerName (const char* name) = 0;
    virtual AAX_Result AddPackageName (const char* name) = 0;
    virtual AAX_Result SetPackageVersion (uint32_t version) = 0;
};
