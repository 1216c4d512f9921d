#pragma once

#include "AAX.h"

class AAX_IComponentDescriptor;

/** Describes one effect: its names, categories, algorithm components and procedures. */
class AAX_IEffectDescriptor
{
public:
    virtual ~AAX_IEffectDescriptor() = default;

    /** A new, empty component descriptor that this descriptor owns. */
    virtual AAX_IComponentDescriptor* NewComponentDescriptor() = 0;

    /** Adds the component as it stands now. */
    virtual AAX_Result AddComponent (AAX_IComponentDescriptor* component) = 0;

    virtual AAX_Result AddName (const char* name) = 0;
    virtual AAX_Result AddCategory (uint32_t category) = 0;

    /** Registers a creation procedure (an AAX_CCreateEffectParametersProc or an
        AAX_CCreateEffectGUIProc, by id). */
    virtual AAX_Result AddProcPtr (void* proc, AAX_CProcPtrID id) = 0;
};
