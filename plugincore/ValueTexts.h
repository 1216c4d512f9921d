#pragma once

#include "ProgramBlock.h"

#include <cstddef>

namespace vornix {

/**
    Writes the editor's text of a parameter's current value, computed from the block's words
    (some texts also read the words that switch the parameter's meaning), into text of size
    bytes. Returns false, leaving text alone, for an index that has no value text.
*/
bool formatParameterValue (const ProgramBlock& block, int index, char* text, std::size_t size) noexcept;

/** The host's display of a parameter: "%.4f" of its stored word, cut to size bytes. */
void getParameterDisplay (const ProgramBlock& block, int index, char* text, std::size_t size) noexcept;

/** The text of a synced rate word: "Tempo", "Tempo/%.1f" or "Tempo*%.1f". */
void formatTempoText (float word, char* text, std::size_t size) noexcept;

} // namespace vornix
