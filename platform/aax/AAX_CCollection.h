#pragma once

#include "AAX_CEffectDescriptor.h"
#include "AAX_Description.h"
#include "AAX_ICollection.h"
#include "CACFUnknown.h"

#include <memory>
#include <vector>

/** The kit's collection: fills the description records of the library, which the host
    receives as the plug-in definition. */
class AAX_CCollection : public AAX_ICollection, public IACFPluginDefinition, public CACFUnknown
{
public:
    AAX_IEffectDescriptor* NewDescriptor() override;
    AAX_Result AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor) override;
    AAX_Result SetManufacturerName (const char* name) override;
    AAX_Result AddPackageName (const char* name) override;
    AAX_Result SetPackageVersion (uint32_t version) override;

    const AAX_SCollectionRecord& GetDescription() const override { return record; }

protected:
    bool InternalQueryInterface (const acfIID& iid, void** out) override;

private:
    AAX_SCollectionRecord record;
    std::vector<std::unique_ptr<AAX_CEffectDescriptor>> descriptors;
};
