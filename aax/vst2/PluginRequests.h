#pragma once

#include <pluginterfaces/fst/fst.h>

#include <cstring>
#include <string>

/** Requests that the adapter sends a VST 2.4 plug-in through its dispatcher. */
namespace Quarvel {

/** The room of the text buffers that the adapter hands to a plug-in's string requests:
    more than any of them may write. */
inline constexpr int kRequestTextSize = 256;

inline VstIntPtr Dispatch (AEffect& effect, int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                           float opt = 0.0f)
{
    return effect.dispatcher (&effect, opcode, index, value, ptr, opt);
}

/** The text that a string request writes into a cleared buffer, up to its end and never past
    the buffer. */
inline std::string AskText (AEffect& effect, int opcode, int index = 0)
{
    char text[kRequestTextSize] = {};
    Dispatch (effect, opcode, index, 0, text);
    return std::string (text, strnlen (text, sizeof (text)));
}

} // namespace Quarvel
