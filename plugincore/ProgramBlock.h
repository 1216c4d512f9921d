#pragma once

#include <cstddef>
#include <cstdint>

namespace vornix {

constexpr int kCurvePointCount = 255;
constexpr int kParameterWordCount = 260;

/**
    The instrument's whole state in one stored record: the host keeps it as the plug-in's
    chunk, so its byte layout is fixed (5,276 bytes of little-endian 32-bit words). The
    parameter words are not in index order: parameterWordSlot maps an index to its word.
*/
struct ProgramBlock
{
    float version;                                  ///< 1.0
    char identification[32];                        ///< NUL-terminated; read by nothing
    float words[kParameterWordCount];               ///< indexes 0..258 and 263
    float curves[4][kCurvePointCount];              ///< tracking curves 1..4 (indexes 259..262)
    char path[64];                                  ///< "bank/sub-bank/preset", NUL-terminated
    char name[48];                                  ///< program name, at most 47 characters
    float midiChannel;                              ///< 0 = all channels, 1..16 (index 264)
    std::int32_t controlMapId;                      ///< the active MIDI control map
};

static_assert (sizeof (float) == 4 && sizeof (std::int32_t) == 4);
static_assert (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the stored block is little-endian");
static_assert (sizeof (ProgramBlock) == 5276);
static_assert (offsetof (ProgramBlock, version) == 0);
static_assert (offsetof (ProgramBlock, identification) == 4);
static_assert (offsetof (ProgramBlock, words) == 36);
static_assert (offsetof (ProgramBlock, curves) == 1076);
static_assert (offsetof (ProgramBlock, curves) + sizeof (float) * kCurvePointCount == 2096);
static_assert (offsetof (ProgramBlock, curves) + sizeof (float) * kCurvePointCount * 3 == 4136);
static_assert (offsetof (ProgramBlock, path) == 5156);
static_assert (offsetof (ProgramBlock, name) == 5220);
static_assert (offsetof (ProgramBlock, midiChannel) == 5268);
static_assert (offsetof (ProgramBlock, controlMapId) == 5272);

/** The slot in ProgramBlock::words of a parameter index, or -1 when the index has no word there. */
int parameterWordSlot (int index) noexcept;

/**
    The stored word of a parameter, unshaped: 264 reads the MIDI channel; the curves
    (259..262) and every index outside 0..264 read 0.
*/
float getParameterValue (const ProgramBlock& block, int index) noexcept;

/** The block's word of an index (the MIDI channel for 264), or null when it has none. */
float* parameterWord (ProgramBlock& block, int index) noexcept;

/** Writes a parameter word whole. The editor reads the words (getParameterValue) while the
    host automates them from a thread of its own, so each word is read and written as a
    relaxed atomic float would be, the block's layout (the saved state) unchanged. */
void storeParameterWord (float& word, float value) noexcept;

/** Tracking curve n (0..2; any other n is the fourth curve). */
float* curveTable (ProgramBlock& block, int n) noexcept;
const float* curveTable (const ProgramBlock& block, int n) noexcept;

/**
    Fills the default program: version, identification, name, cleared curves and every word
    of 0..255 and 263 at its default. The selection words, the path, the MIDI channel, the
    control-map id and the bytes after the two texts' terminators are left as they were.
*/
void makeDefaultProgram (ProgramBlock& block) noexcept;

/** Writes "bank/sub-bank/preset" into the path text, cut to fit and always terminated. */
void composePresetPath (ProgramBlock& block, const char* bank, const char* subBank, const char* preset) noexcept;

/**
    Splits the path text at its first and second "/" into three names (each buffer of
    size bytes; a path without "/" is all bank name). Reads no further than the path field,
    so a chunk with an unterminated path is safe.
*/
void splitPresetPath (const ProgramBlock& block, char* bank, char* subBank, char* preset, std::size_t size) noexcept;

/** Copies the program name into text (size bytes), cut to fit and always terminated. */
void getProgramName (const ProgramBlock& block, char* text, std::size_t size) noexcept;

/** Stores a program name of at most 47 characters. */
void setProgramName (ProgramBlock& block, const char* text) noexcept;

} // namespace vornix
