/*
 * Gives access by parameter index to a block whose words are stored in another order, and fills or
 * edits its texts. A layout table is turned at compile time into one slot per index, and reads and
 * writes of words find their place through that slot. The MIDI channel lies outside the words and
 * is handled apart. Text fields are written with a terminator, but are read with a length limit
 * because a stored block may lack one.
 */
#include "ProgramBlock.h"

#include "ParameterIndex.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace vornix {

namespace {

/** A run of consecutive indexes stored in consecutive words from a byte offset on. */
struct WordRun
{
    // Counted in bytes from the start of the block, not from its words, so the 36 bytes ahead of
    // the words are subtracted when slots are made.
    int offset;
    int firstIndex;
    int lastIndex;
};

/** Where each parameter word lives in the block, in block order. */
constexpr WordRun kWordLayout[] = {
    { 36, 0, 7 },       // oscillator 1
    { 68, 118, 119 },
    { 76, 178, 182 },
    { 96, 8, 15 },      // oscillator 2
    { 128, 120, 121 },
    { 136, 183, 187 },
    { 156, 16, 23 },    // oscillator 3
    { 188, 122, 123 },
    { 196, 188, 192 },
    { 216, 24, 35 },    // filter
    { 264, 124, 124 },
    { 268, 193, 200 },
    { 300, 36, 41 },    // envelopes
    { 324, 125, 126 },
    { 332, 201, 202 },
    { 340, 42, 45 },    // amplifier
    { 356, 203, 208 },
    { 380, 46, 48 },    // mixer
    { 392, 209, 213 },
    { 412, 49, 50 },    // reverb
    { 420, 214, 214 },
    { 424, 51, 51 },    // envelope follower
    { 428, 215, 215 },
    { 432, 52, 53 },    // ring modulator
    { 440, 127, 128 },
    { 448, 216, 217 },
    { 456, 54, 57 },    // noise, sample and hold
    { 472, 142, 142 },
    { 476, 218, 222 },
    { 496, 58, 65 },    // voltage processor
    { 528, 129, 135 },
    { 556, 223, 234 },
    { 604, 66, 81 },    // processor AM, tracking
    { 668, 143, 146 },
    { 684, 235, 238 },
    { 700, 82, 84 },    // LFO
    { 712, 141, 141 },
    { 716, 85, 85 },
    { 720, 239, 240 },
    { 728, 86, 88 },    // chorus
    { 740, 140, 140 },
    { 744, 89, 90 },    // delay
    { 752, 136, 138 },
    { 764, 91, 91 },
    { 768, 139, 139 },
    { 772, 92, 107 },   // sequencer
    { 836, 163, 164 },
    { 844, 147, 162 },
    { 908, 165, 165 },
    { 912, 108, 111 },
    { 928, 166, 170 },
    { 948, 241, 250 },
    { 988, 171, 171 },  // voices, keyboard
    { 992, 253, 254 },
    { 1000, 172, 172 },
    { 1004, 112, 112 },
    { 1008, 173, 175 },
    { 1020, 113, 113 },
    { 1024, 251, 252 },
    { 1032, 256, 258 }, // selection
    { 1044, 114, 115 },
    { 1052, 177, 177 },
    { 1056, 176, 176 },
    { 1060, 116, 117 },
    { 1068, 255, 255 },
    { 1072, 263, 263 },
};

// Inverts the layout into a slot for each index. Index 10 is in the run that starts at byte 96
// with index 8, so its slot is (96 - 36) / 4 + 2 = 17.
constexpr std::array<int, param::kCount> makeWordSlots()
{
    std::array<int, param::kCount> slots {};
    // Slot 0 is a real place (index 0), so indexes outside the runs, such as the curves, need -1
    // to stand apart.
    for (int& s : slots)
        s = -1;
    for (const WordRun& run : kWordLayout)
        for (int i = run.firstIndex; i <= run.lastIndex; ++i)
            slots[(std::size_t) i] = (run.offset - (int) offsetof (ProgramBlock, words)) / 4 + (i - run.firstIndex);
    return slots;
}

constexpr std::array<int, param::kCount> kWordSlots = makeWordSlots();

//==============================================================================
// The default program

/** Sets every index of the runs (pairs of first and last index) to value. */
void fillRuns (ProgramBlock& block, float value, std::initializer_list<int> runs) noexcept
{
    // The list must hold an even number of entries, since r[1] is read for each pair. Its indexes
    // must have a word too, because the pointer from parameterWord is used without a null check.
    for (auto r = runs.begin(); r != runs.end(); r += 2)
        for (int i = r[0]; i <= r[1]; ++i)
            *parameterWord (block, i) = value;
}

// A null text empties the field. Longer texts are cut to size - 1 characters, and bytes after the
// terminator keep their old content.
void copyText (char* field, std::size_t size, const char* text) noexcept
{
    std::snprintf (field, size, "%s", text != nullptr ? text : "");
}

} // namespace

int parameterWordSlot (int index) noexcept
{
    if (index < 0 || index >= param::kCount)
        return -1;
    return kWordSlots[(std::size_t) index];
}

float getParameterValue (const ProgramBlock& block, int index) noexcept
{
    const float* word = &block.midiChannel;
    if (index != param::kMidiChannel)
    {
        const int slot = parameterWordSlot (index);
        if (slot < 0)
            return 0.0f;
        word = &block.words[slot];
    }
    float value;
    // The relaxed load pairs with storeParameterWord: a word is read whole, but nothing orders it
    // against other words, so two reads may see different moments of an edit.
    __atomic_load (word, &value, __ATOMIC_RELAXED);
    return value;
}

void storeParameterWord (float& word, float value) noexcept
{
    __atomic_store (&word, &value, __ATOMIC_RELAXED);
}

// Callers that share the block with another thread should write through storeParameterWord instead
// of assigning to this pointer.
float* parameterWord (ProgramBlock& block, int index) noexcept
{
    if (index == param::kMidiChannel)
        return &block.midiChannel;
    const int slot = parameterWordSlot (index);
    return slot >= 0 ? &block.words[slot] : nullptr;
}

float* curveTable (ProgramBlock& block, int n) noexcept
{
    return block.curves[n >= 0 && n < 3 ? n : 3];
}

const float* curveTable (const ProgramBlock& block, int n) noexcept
{
    return block.curves[n >= 0 && n < 3 ? n : 3];
}

void makeDefaultProgram (ProgramBlock& block) noexcept
{
    block.version = 1.0f;
    copyText (block.identification, sizeof (block.identification), "Vornix2 V2.0");
    copyText (block.name, sizeof (block.name), "defaut");
    for (auto& curve : block.curves)
        for (float& point : curve)
            point = 0.0f;

    // The zero fill has to come first, as the later runs overwrite parts of it. It stops at 255
    // and resumes at 263 because 256 to 258 are to be left alone and 259 to 262 have no word.
    fillRuns (block, 0.0f, { 0, 255, 263, 263 });
    fillRuns (block, 0.5f, { 0, 2, 8, 10, 16, 18, 24, 27, 48, 48, 57, 57, 59, 60, 66, 87, 89, 90, 92, 108,
                             111, 112, 114, 114, 116, 118, 120, 120, 122, 122, 136, 137, 255, 255 });
    fillRuns (block, 1.0f, { 3, 3, 29, 29, 38, 38, 42, 42, 45, 45, 47, 47, 110, 110, 170, 170, 208, 208, 253, 253 });
    fillRuns (block, -1.0f, { 178, 206, 209, 252 });   // every cable at its default source
    fillRuns (block, 0.09375f, { 254, 254 });          // one voice
}

// Bank and sub-bank names must be free of "/", since splitPresetPath cuts at the first two. None
// of the names may point into block.path, which is being written.
void composePresetPath (ProgramBlock& block, const char* bank, const char* subBank, const char* preset) noexcept
{
    std::snprintf (block.path, sizeof (block.path), "%s/%s/%s",
                   bank != nullptr ? bank : "", subBank != nullptr ? subBank : "", preset != nullptr ? preset : "");
}

// "Bass/Deep/One/2" gives "Bass", "Deep" and "One/2", as the third name takes the whole rest. The
// three buffers must not be null.
void splitPresetPath (const ProgramBlock& block, char* bank, char* subBank, char* preset, std::size_t size) noexcept
{
    if (size == 0)
        return;
    char* names[3] = { bank, subBank, preset };
    // Emptied up front so that names the path does not reach are valid empty texts when the loop
    // breaks early.
    for (char* name : names)
        name[0] = '\0';

    const std::size_t length = strnlen (block.path, sizeof (block.path));
    std::size_t start = 0;
    for (int n = 0; n < 3; ++n)
    {
        std::size_t end = start;
        if (n < 2)
            while (end < length && block.path[end] != '/')
                ++end;
        else
            end = length;
        const std::size_t count = std::min (end - start, size - 1);
        std::memcpy (names[n], block.path + start, count);
        names[n][count] = '\0';
        if (end >= length)
            break;
        start = end + 1;
    }
}

void getProgramName (const ProgramBlock& block, char* text, std::size_t size) noexcept
{
    if (size == 0)
        return;
    // The field's last byte is left out of the search, so a name without a terminator still yields
    // at most 47 characters.
    const std::size_t count = std::min (strnlen (block.name, sizeof (block.name) - 1), size - 1);
    std::memcpy (text, block.name, count);
    text[count] = '\0';
}

void setProgramName (ProgramBlock& block, const char* text) noexcept
{
    copyText (block.name, sizeof (block.name), text);
}

} // namespace vornix
