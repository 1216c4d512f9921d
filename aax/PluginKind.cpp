// The kind of plug-in that one adapter library wraps: each library compiles this file with
// its own QUARVEL_PLUGIN_KIND.

#include "Configuration.h"

namespace Quarvel {

const char* const PLUGIN_KIND = QUARVEL_PLUGIN_KIND;

} // namespace Quarvel
