/*
 * Answers the host's calls by running GetEffectDescriptions afresh whenever a description is
 * needed, so no collection is kept here between calls. ACFGetClassFactory looks a class id up
 * among the described procedures and hands out a ClassFactory holding the one found.
 * CreateInstance then calls that procedure, wraps the effect object in a reference-counted one and
 * asks it for the interface wanted. Local references are dropped once QueryInterface has taken the
 * host's.
 */
#include "ACFEntryPoints.h"

#include "AAX_CCollection.h"
#include "AAX_CEffectGUI.h"
#include "AAX_CEffectParameters.h"
#include "AAX_Guard.h"
#include "AAX_VEffectGUI.h"
#include "AAX_VEffectParameters.h"

#include <utility>

namespace {

template <typename Call>
ACFRESULT guarded (Call&& call) noexcept
{
    return AAX_Guard (std::forward<Call> (call), ACF_E_UNEXPECTED);
}

/** Makes the effect objects of one procedure. */
class ClassFactory : public IACFClassFactory, public CACFUnknown
{
public:
    ClassFactory (void* creationProc, AAX_CProcPtrID procID) : proc (creationProc), id (procID) {}

    ACFRESULT CreateInstance (IACFUnknown* outer, const acfIID& iid, void** out) override
    {
        return guarded ([&] {
            if (out == nullptr)
                return ACF_E_INVALIDARG;

            *out = nullptr;

            if (outer != nullptr)
                return ACF_E_INVALIDARG;

            CACFUnknown* object = Create();

            if (object == nullptr)
                return ACF_E_UNEXPECTED;

            const ACFRESULT result = object->QueryInterface (iid, out);
            // Create gave one reference and a successful QueryInterface a second, so this leaves
            // just the host's (2 to 1). After a failed query the count goes from 1 to 0 and the
            // object is deleted.
            object->Release();
            return result;
        });
    }

protected:
    bool InternalQueryInterface (const acfIID& iid, void** out) override
    {
        // out carries no type, so it must hold the address of this exact base; the class has more
        // than one.
        if (iid == IID_IACFClassFactory)
        {
            *out = static_cast<IACFClassFactory*> (this);
            return true;
        }

        return CACFUnknown::InternalQueryInterface (iid, out);
    }

private:
    CACFUnknown* Create() const
    {
        // The id decides which signature proc is cast back to. Every other id takes the GUI path,
        // so a further kind of procedure needs its own branch.
        if (id == kAAX_ProcPtrID_Create_EffectParameters)
        {
            AAX_CEffectParameters* effect = reinterpret_cast<AAX_CCreateEffectParametersProc> (proc)();
            return effect != nullptr ? new AAX_VEffectParameters (effect) : nullptr;
        }

        AAX_CEffectGUI* gui = reinterpret_cast<AAX_CCreateEffectGUIProc> (proc)();
        return gui != nullptr ? new AAX_VEffectGUI (gui) : nullptr;
    }

    void* const proc;
    const AAX_CProcPtrID id;
};

/** A fresh description of the library, with what GetEffectDescriptions answered. */
AAX_CCollection* describe (AAX_Result& result)
{
    auto* collection = new AAX_CCollection();

    try
    {
        result = GetEffectDescriptions (collection);
    }
    catch (...)
    {
        // The caller gets no pointer when this throws, so the only reference is dropped here.
        collection->Release();
        throw;
    }

    return collection;
}

} // namespace

extern "C" __attribute__ ((visibility ("default"))) ACFRESULT ACFGetSDKVersion (uint64_t* version)
{
    if (version == nullptr)
        return ACF_E_INVALIDARG;

    *version = kAAX_LayerVersion;
    return ACF_OK;
}

extern "C" __attribute__ ((visibility ("default"))) ACFRESULT ACFStartup (IACFUnknown*)
{
    return ACF_OK;
}

extern "C" __attribute__ ((visibility ("default"))) ACFRESULT ACFShutdown (IACFUnknown*)
{
    return ACF_OK;
}

extern "C" __attribute__ ((visibility ("default"))) ACFRESULT ACFRegisterPlugin (IACFUnknown*, IACFPluginDefinition** definition)
{
    return guarded ([&] {
        if (definition == nullptr)
            return ACF_E_INVALIDARG;

        *definition = nullptr;
        AAX_Result result = AAX_SUCCESS;
        *definition = describe (result);
        // The definition is handed over even when the result is an error, so the host then has a
        // reference to release too.
        return static_cast<ACFRESULT> (result);
    });
}

extern "C" __attribute__ ((visibility ("default"))) ACFRESULT ACFRegisterComponent (IACFUnknown*, uint32_t, IACFUnknown** component)
{
    if (component != nullptr)
        *component = nullptr;

    return ACF_FALSE;
}

extern "C" __attribute__ ((visibility ("default"))) ACFRESULT ACFGetClassFactory (IACFUnknown*, const acfCLSID* classID, const acfIID* iid, void** factory)
{
    return guarded ([&] {
        if (classID == nullptr || iid == nullptr || factory == nullptr)
            return ACF_E_INVALIDARG;

        *factory = nullptr;
        AAX_Result described = AAX_SUCCESS;
        AAX_CCollection* collection = describe (described);
        const AAX_SProcPtrRecord* found = nullptr;

        for (const auto& effect : collection->GetDescription().effects)
            for (const auto& proc : effect.procPtrs)
                if (proc.classID == *classID)
                    found = &proc;

        ACFRESULT result = ACF_E_CLASSNOTREG;

        if (found != nullptr)
        {
            // found points into the collection, so proc and id are copied into the factory before
            // the collection is released below.
            auto* made = new ClassFactory (found->proc, found->id);
            result = made->QueryInterface (*iid, factory);
            made->Release();
        }

        collection->Release();
        return result;
    });
}

extern "C" __attribute__ ((visibility ("default"))) ACFRESULT ACFCanUnloadNow (IACFUnknown*)
{
    // A class factory the host still holds counts as a live object too.
    return CACFUnknown::LiveObjects() == 0 ? ACF_OK : ACF_FALSE;
}
