/*
 * Gathers a library's description into one record. NewDescriptor hands out descriptors that the
 * collection owns, and AddEffect copies a descriptor's record into the list under its effect ID,
 * so a descriptor must be filled before it is added.
 */
#include "AAX_CCollection.h"

AAX_IEffectDescriptor* AAX_CCollection::NewDescriptor()
{
    descriptors.push_back (std::make_unique<AAX_CEffectDescriptor>());
    return descriptors.back().get();
}

AAX_Result AAX_CCollection::AddEffect (const char* effectID, AAX_IEffectDescriptor* descriptor)
{
    if (effectID == nullptr || *effectID == '\0')
        return AAX_ERROR_INVALID_ARGUMENT;

    // Only pointers from this collection's NewDescriptor match; null or a foreign descriptor falls
    // through to the error below.
    for (const auto& own : descriptors)
    {
        if (own.get() != descriptor)
            continue;

        AAX_SEffectRecord effect = own->Record();
        effect.effectID = effectID;

        // Taken before the push, the size is the place this effect will get: the first effect's
        // class IDs are made with 0.
        const auto index = static_cast<uint32_t> (record.effects.size());
        for (auto& proc : effect.procPtrs)
            proc.classID = AAX_MakeClassID (index, proc.id);

        record.effects.push_back (std::move (effect));
        return AAX_SUCCESS;
    }

    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_CCollection::SetManufacturerName (const char* name)
{
    if (name == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    record.manufacturerName = name;
    return AAX_SUCCESS;
}

AAX_Result AAX_CCollection::AddPackageName (const char* name)
{
    if (name == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    record.packageNames.emplace_back (name);
    return AAX_SUCCESS;
}

AAX_Result AAX_CCollection::SetPackageVersion (uint32_t version)
{
    record.packageVersion = version;
    return AAX_SUCCESS;
}

bool AAX_CCollection::InternalQueryInterface (const acfIID& iid, void** out)
{
    if (iid == IID_IACFPluginDefinition)
    {
        *out = static_cast<IACFPluginDefinition*> (this);
        return true;
    }

    return CACFUnknown::InternalQueryInterface (iid, out);
}
