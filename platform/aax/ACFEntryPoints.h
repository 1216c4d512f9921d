#pragma once

#include "AAX.h"
#include "AAX_Description.h"

class AAX_ICollection;

/**
    The entry points of an AAX plug-in library, exported under these names; the kit
    implements them. Each catches every exception and answers ACF_E_UNEXPECTED instead.

    A host loads the library, checks ACFGetSDKVersion, calls ACFStartup, reads the library's
    description from ACFRegisterPlugin, creates effect objects through the factories of
    ACFGetClassFactory (the class ids are in the description), releases everything, asks
    ACFCanUnloadNow and ends with ACFShutdown.
*/
extern "C"
{
/** Sets version to kAAX_LayerVersion. */
ACFRESULT ACFGetSDKVersion (uint64_t* version);

ACFRESULT ACFStartup (IACFUnknown* host);
ACFRESULT ACFShutdown (IACFUnknown* host);

/** Describes the library: sets definition to a new plug-in definition (one reference) and
    answers what the library's GetEffectDescriptions answered. */
ACFRESULT ACFRegisterPlugin (IACFUnknown* host, IACFPluginDefinition** definition);

/** Every component of the library is registered through its plug-in definition: answers
    ACF_FALSE with a null component for every index. */
ACFRESULT ACFRegisterComponent (IACFUnknown* host, uint32_t index, IACFUnknown** component);

/** Sets factory to the class factory of an effect procedure's class id (one reference);
    ACF_E_CLASSNOTREG for a class the library does not describe. */
ACFRESULT ACFGetClassFactory (IACFUnknown* host, const acfCLSID* classID, const acfIID* iid, void** factory);

/** ACF_OK when no object of the library is alive any more, ACF_FALSE otherwise. */
ACFRESULT ACFCanUnloadNow (IACFUnknown* host);
}

using ACFGetSDKVersionProc = ACFRESULT (*) (uint64_t*);
using ACFStartupProc = ACFRESULT (*) (IACFUnknown*);
using ACFShutdownProc = ACFRESULT (*) (IACFUnknown*);
using ACFRegisterPluginProc = ACFRESULT (*) (IACFUnknown*, IACFPluginDefinition**);
using ACFRegisterComponentProc = ACFRESULT (*) (IACFUnknown*, uint32_t, IACFUnknown**);
using ACFGetClassFactoryProc = ACFRESULT (*) (IACFUnknown*, const acfCLSID*, const acfIID*, void**);
using ACFCanUnloadNowProc = ACFRESULT (*) (IACFUnknown*);

/**
    Fills the host's collection with the library's effects. Every AAX plug-in library
    defines it; the kit's entry points call it.
*/
AAX_Result GetEffectDescriptions (AAX_ICollection* collection);
