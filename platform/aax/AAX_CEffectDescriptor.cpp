/*
 * Builds the description of one effect: names, categories, creation procedures and components. A
 * component is created here, filled by the caller and then handed back to AddComponent, which puts
 * its record into the effect's.
 */
#include "AAX_CEffectDescriptor.h"

AAX_IComponentDescriptor* AAX_CEffectDescriptor::NewComponentDescriptor()
{
    components.push_back (std::make_unique<AAX_CComponentDescriptor>());
    return components.back().get();
}

AAX_Result AAX_CEffectDescriptor::AddComponent (AAX_IComponentDescriptor* component)
{
    for (const auto& own : components)
    {
        if (own.get() == component)
        {
            // Copies the record as it stands now, so fields added to the component afterwards do
            // not reach the effect.
            record.components.push_back (own->Record());
            return AAX_SUCCESS;
        }
    }

    return AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_CEffectDescriptor::AddName (const char* name)
{
    if (name == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    record.names.emplace_back (name);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectDescriptor::AddCategory (uint32_t category)
{
    record.categories.push_back (category);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectDescriptor::AddProcPtr (void* proc, AAX_CProcPtrID id)
{
    if (proc == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    if (id != kAAX_ProcPtrID_Create_EffectParameters && id != kAAX_ProcPtrID_Create_EffectGUI)
        return AAX_ERROR_INVALID_ARGUMENT;

    // One procedure per id: adding the same id again replaces the pointer instead of making a
    // second record.
    for (auto& existing : record.procPtrs)
    {
        if (existing.id == id)
        {
            existing.proc = proc;
            return AAX_SUCCESS;
        }
    }

    record.procPtrs.push_back ({ id, proc, {} });
    return AAX_SUCCESS;
}
