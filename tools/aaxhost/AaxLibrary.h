#pragma once

#include <AAX_Description.h>
#include <ACFEntryPoints.h>
#include "DynamicLibrary.h"

#include <string>

namespace vornix::aaxhost {

/**
    An AAX plug-in library as a host holds it: loaded, started and described, until this
    goes; then the description is released, the library shut down and unloaded. Every effect
    object made through it must be released first.
*/
class AaxLibrary
{
public:
    /** Loads and describes the library.
        @throws std::runtime_error when it does not load, lacks an entry point or speaks
                another version of the layer */
    explicit AaxLibrary (const std::string& path);
    ~AaxLibrary();

    AaxLibrary (const AaxLibrary&) = delete;
    AaxLibrary& operator= (const AaxLibrary&) = delete;

    /** What ACFRegisterPlugin answered (the library's own description result). */
    ACFRESULT RegisterResult() const noexcept { return registerResult; }

    /** The library's description (the host's own copy); empty when it gave none. */
    const AAX_SCollectionRecord& Description() const noexcept { return description; }

    /**
        Makes an object with an effect's procedure through the library's class factory.

        @returns the object's side for the interface (one reference), or nullptr when the
                 effect has no such procedure or the library refused
    */
    void* CreateObject (const AAX_SEffectRecord& effect, AAX_CProcPtrID procedure, const acfIID& iid) const;

    /** ACFCanUnloadNow. */
    bool CanUnloadNow() const;

    /** The library's file as the loader names it, an absolute path: the path the library
        finds as its own. */
    std::string Path() const;

    /** The exported entry point of that name, for tests that call one directly. */
    void* EntryPoint (const char* name) const { return library.symbol (name); }

private:
    template <typename Proc>
    Proc Resolve (const char* name);

    os::DynamicLibrary library;
    ACFGetSDKVersionProc getSDKVersion = nullptr;
    ACFStartupProc startup = nullptr;
    ACFShutdownProc shutdown = nullptr;
    ACFRegisterPluginProc registerPlugin = nullptr;
    ACFGetClassFactoryProc getClassFactory = nullptr;
    ACFCanUnloadNowProc canUnloadNow = nullptr;
    AAX_SCollectionRecord description;
    ACFRESULT registerResult = ACF_OK;
};

} // namespace vornix::aaxhost
