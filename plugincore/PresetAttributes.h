#pragma once

namespace vornix {

/**
    The attributes that a preset's parameter file carries ("@ATTR key=value" lines), kept
    beside the program loaded from that file so that saving the preset writes them again.
    The key is unique: the first value read for a key stays. Fixed capacity, so reading them
    allocates nothing (a MIDI program change loads its preset on the audio thread).
*/
class PresetAttributes
{
public:
    static constexpr int capacity = 16;
    /** Keys and values are shorter than this. */
    static constexpr int maxLength = 128;

    /** Takes "key=value": the key is everything before the first "=", the value everything
        after it (either may be empty). -1, adding nothing, for a text without "=", a key or
        value of maxLength characters or more, or a new key when all places are taken; else
        0 (a key already held keeps its value). */
    int parseLine (const char* text) noexcept;

    int size() const noexcept { return count; }
    /** Attribute i as "key=value"; empty outside 0..size() - 1. */
    const char* getLine (int i) const noexcept;
    void clear() noexcept { count = 0; }

private:
    char lines[capacity][2 * maxLength] {};
    int count = 0;
};

} // namespace vornix
