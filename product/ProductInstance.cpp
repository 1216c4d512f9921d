// The instance that the plug-in library's entry points make for a host: the instrument on
// the product's parts. It stands alone in its file so that a module which defines its own
// createEffectInstance (audioMasterCallback), such as the editor tests' demo, links that one
// instead of this member of the library.

#include "CVornix.h"
#include "VornixParts.h"

namespace vornix {

AudioEffect* createEffectInstance (audioMasterCallback audioMaster)
{
    static VornixParts parts;
    return createEffectInstance (audioMaster, parts);
}

} // namespace vornix
