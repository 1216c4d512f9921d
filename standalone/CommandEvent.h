#pragma once

#include <cstdint>

namespace standalone {

/** A command sent from the toolbar to the application. */
struct CommandEvent
{
    std::int32_t id = 0;      ///< one of commandIds
    std::int32_t value = 0;   ///< the command's argument; 0 when it has none
};

/** The commands in use. Any other id is ignored by every handler. */
namespace commandIds {

inline constexpr std::int32_t openAudioSettings = 1;   ///< open the audio and MIDI settings dialog
inline constexpr std::int32_t panic = 2;               ///< all notes off
inline constexpr std::int32_t setKnobMode = 101;       ///< value: 0 circular, 1 relative circular, 2 linear

} // namespace commandIds

} // namespace standalone
