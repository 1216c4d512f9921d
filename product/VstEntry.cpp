// The plug-in library's entry points. Linux VST 2 hosts look for VSTPluginMain, older ones
// for main; both create one instance for the calling host.

#include "CVornix.h"

namespace {

AEffect* createInstance (audioMasterCallback audioMaster)
{
    AudioEffect* effect = vornix::createEffectInstance (audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}

} // namespace

extern "C" __attribute__ ((visibility ("default"))) AEffect* VSTPluginMain (audioMasterCallback audioMaster)
{
    return createInstance (audioMaster);
}

// C++ reserves the name main for the program's own entry, so the alias gets it from the
// assembler instead.
extern "C" __attribute__ ((visibility ("default"))) AEffect* vornixMainAlias (audioMasterCallback audioMaster) asm ("main");

AEffect* vornixMainAlias (audioMasterCallback audioMaster)
{
    return createInstance (audioMaster);
}
