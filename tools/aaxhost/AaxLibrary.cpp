/*
 * Loads a plug-in library through its ACF entry points and makes effect objects from it.
 * Construction resolves the entry points, compares the layer version, starts the library and
 * copies its description, in that order; a failure up to and including the start throws. Objects
 * then come from the library's class factory, looked up by the class ID that the effect's record
 * gives for a procedure.
 */
#include "AaxLibrary.h"

#include "ModulePath.h"

#include <stdexcept>

namespace vornix::aaxhost {

template <typename Proc>
Proc AaxLibrary::Resolve (const char* name)
{
    void* address = library.symbol (name);

    if (address == nullptr)
        throw std::runtime_error (std::string ("the library has no entry point ") + name);

    return reinterpret_cast<Proc> (address);
}

AaxLibrary::AaxLibrary (const std::string& path)
{
    if (! library.open (path))
        throw std::runtime_error ("cannot load " + path + ": " + library.lastError());

    getSDKVersion = Resolve<ACFGetSDKVersionProc> ("ACFGetSDKVersion");
    startup = Resolve<ACFStartupProc> ("ACFStartup");
    shutdown = Resolve<ACFShutdownProc> ("ACFShutdown");
    registerPlugin = Resolve<ACFRegisterPluginProc> ("ACFRegisterPlugin");
    // Checked for presence only: the pointer is dropped, but a library without this entry point is
    // still refused.
    Resolve<ACFRegisterComponentProc> ("ACFRegisterComponent");
    getClassFactory = Resolve<ACFGetClassFactoryProc> ("ACFGetClassFactory");
    canUnloadNow = Resolve<ACFCanUnloadNowProc> ("ACFCanUnloadNow");

    uint64_t version = 0;
    if (getSDKVersion (&version) != ACF_OK || version != kAAX_LayerVersion)
        throw std::runtime_error ("the library speaks another version of the AAX layer");

    if (startup (nullptr) != ACF_OK)
        throw std::runtime_error ("the library did not start");

    // The host keeps a copy of the description, so that the library's definition object is
    // released at once and the library can tell when nothing of it is in use.
    IACFPluginDefinition* definition = nullptr;
    registerResult = registerPlugin (nullptr, &definition);

    if (definition != nullptr)
    {
        description = definition->GetDescription();
        definition->Release();
    }
}

// The members are destroyed after this body in reverse order of declaration, so the description
// goes while the library is still loaded. A constructor that throws never leads here, so a library
// whose startup failed gets no shutdown call.
AaxLibrary::~AaxLibrary()
{
    shutdown (nullptr);
}

void* AaxLibrary::CreateObject (const AAX_SEffectRecord& effect, AAX_CProcPtrID procedure, const acfIID& iid) const
{
    for (const auto& proc : effect.procPtrs)
    {
        if (proc.id != procedure)
            continue;

        void* factoryInterface = nullptr;
        if (getClassFactory (nullptr, &proc.classID, &IID_IACFClassFactory, &factoryInterface) != ACF_OK || factoryInterface == nullptr)
            return nullptr;

        auto* factory = static_cast<IACFClassFactory*> (factoryInterface);
        void* object = nullptr;
        const ACFRESULT made = factory->CreateInstance (nullptr, iid, &object);
        // The factory was needed for this one call; the object made carries its own reference.
        factory->Release();
        return made == ACF_OK ? object : nullptr;
    }

    return nullptr;
}

std::string AaxLibrary::Path() const
{
    // The address of a function inside the library identifies the module it was loaded from;
    // startup serves for that here.
    return os::getModulePath (reinterpret_cast<const void*> (startup));
}

bool AaxLibrary::CanUnloadNow() const
{
    return canUnloadNow (nullptr) == ACF_OK;
}

} // namespace vornix::aaxhost
