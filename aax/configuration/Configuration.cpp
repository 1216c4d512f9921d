/*
 * Derives the wrapped plug-in's file name from its kind: "vst" gives "Vornix2.so", "vst3" gives
 * "Vornix2.vst3".
 */
#include "Configuration.h"

namespace Quarvel {

const char* const GIT_REVISION = QUARVEL_GIT_REVISION;

std::string PluginFileExtension()
{
    return std::string (PLUGIN_KIND) == "vst" ? "so" : PLUGIN_KIND;
}

std::string PluginFileName()
{
    return std::string (VST_PLUGIN_NAME) + "." + PluginFileExtension();
}

} // namespace Quarvel
