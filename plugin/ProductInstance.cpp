// The instance that the plug-in library's entry points make for a host: the instrument on
// the product's parts.

#include "CVornix.h"

namespace vornix {

AudioEffect* createEffectInstance (audioMasterCallback audioMaster)
{
    static StandInParts parts;
    return createEffectInstance (audioMaster, parts);
}

} // namespace vornix
