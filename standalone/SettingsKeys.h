#pragma once

namespace standalone {

/** The keys of the application's settings file. */
namespace settingsKeys {

inline constexpr const char* audioSetup = "audioSetup";     ///< the device manager's state, as XML
inline constexpr const char* filterState = "filterState";   ///< the plug-in's state record, as text
inline constexpr const char* knobMode = "knobmode";         ///< 0 circular, 1 relative circular, 2 linear
inline constexpr const char* windowX = "windowX";           ///< the main window's position on the desktop
inline constexpr const char* windowY = "windowY";

} // namespace settingsKeys

} // namespace standalone
