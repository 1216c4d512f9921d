#pragma once

#include "AAX_CComponentDescriptor.h"
#include "AAX_Description.h"
#include "AAX_IEffectDescriptor.h"

#include <memory>
#include <vector>

/** The kit's effect descriptor: writes what it is told into an effect record. */
class AAX_CEffectDescriptor : public AAX_IEffectDescriptor
{
public:
    AAX_IComponentDescriptor* NewComponentDescriptor() override;
    AAX_Result AddComponent (AAX_IComponentDescriptor* component) override;
    AAX_Result AddName (const char* name) override;
    AAX_Result AddCategory (uint32_t category) override;
    AAX_Result AddProcPtr (void* proc, AAX_CProcPtrID id) override;

    /** The record so far; procedures carry no class id until the collection adds it. */
    const AAX_SEffectRecord& Record() const noexcept { return record; }

private:
    AAX_SEffectRecord record;
    std::vector<std::unique_ptr<AAX_CComponentDescriptor>> components;
};
