#pragma once

namespace vornix {

/** A numeric setting of the preferences file: its key, its default and the values a reader
    takes from the file (see Preferences::getCheckedIntValue). */
struct PreferenceKey
{
    const char* name;
    int defaultValue;
    int lowest;
    int highest;
};

/** The product's settings. */
namespace preferenceKeys {

/** The editor's skin. */
inline constexpr PreferenceKey skin { "skin", 0, 0, 2 };
/** The editor's page: 0 top, 1 bottom, 2 all. */
inline constexpr PreferenceKey page { "page", 2, 0, 2 };
/** The height in pixels of the editor's window on the page that shows all, within the
    heights the editor can take. */
inline constexpr PreferenceKey windowHeight { "windowheight", 527, 400, 1120 };
/** True once the old MIDI template was imported (or found missing). */
inline constexpr const char* configImported = "configimported";

} // namespace preferenceKeys

} // namespace vornix
