#pragma once

#include <AAX.h>

#include <string>

/**
    The build's values for the one product that this adapter wraps: its name, its maker, its
    codes and the kind of plug-in loaded. Every part of the adapter reads them from here.
*/
namespace Quarvel {

/** The effect's identifier: the maker's domain reversed, "aax", then the product name. */
inline constexpr const char* BUNDLE_ID = "com.quarvel.aax.Vornix2";

/** The kind of plug-in wrapped: "vst" (VST 2.4) or "vst3". Each adapter library sets its
    own (PluginKind.cpp), so that both kinds share one build of the adapter's code. */
extern const char* const PLUGIN_KIND;

/** The extension of the wrapped plug-in's file: a shared library's for "vst", the kind
    itself otherwise. */
std::string PluginFileExtension();

/** The wrapped plug-in's file name without its extension; also the effect's name. */
inline constexpr const char* VST_PLUGIN_NAME = "Vornix2";

/** The wrapped plug-in's file name: VST_PLUGIN_NAME with the extension of its kind. */
std::string PluginFileName();

inline constexpr const char* WRAPPER_VERSION = "1.1.0";

/** The source revision this adapter was built from. */
extern const char* const GIT_REVISION;

inline constexpr const char* MANUFACTURER_NAME = "Quarvel";

/** The one fixed folder whose "log.conf" the log reads when it starts. Only the system's
    administrator can write here, so no other user can turn the log on or point it
    anywhere. */
inline constexpr const char* PROGRAM_DATA_FOLDER = "/etc/Quarvel/";

inline constexpr AAX_CTypeID cWrapper_ManufacturerID = AAX_FourCC ("Qvrl");
inline constexpr AAX_CTypeID cWrapper_ProductID = AAX_FourCC ("VYK2");

} // namespace Quarvel
