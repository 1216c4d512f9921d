#pragma once

#include <cstddef>

namespace vornix {

/** Every text that a host can be handed holds 8 characters and the terminator. */
constexpr std::size_t kHostTextSize = 9;

/** The key under which parameter files store an index, or null when it has none. */
const char* parameterFileKey (int index) noexcept;

/** The host's short name of an index ("Param %d" when it has none), cut to size bytes. */
void getParameterName (int index, char* text, std::size_t size) noexcept;

/** The host's label of every index, " %", cut to size bytes. */
void getParameterLabel (int index, char* text, std::size_t size) noexcept;

/** The editor's long name of an index; empty when it has none. */
const char* getParameterDisplayName (int index) noexcept;

} // namespace vornix
