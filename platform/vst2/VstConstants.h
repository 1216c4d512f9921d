#pragma once

#include <pluginterfaces/fst/fst.h>

/**
    Values of the VST 2.4 binary interface that fst leaves unnamed or marks as unknown
    (fst gives those enumerators placeholder values from 100000 up). Our layer uses these
    documented values instead.
*/
namespace vst2 {

// Plug-in opcodes
constexpr VstInt32 kEffGetVu = 9;
constexpr VstInt32 kEffGetTailSize = 52;
constexpr VstInt32 kEffEditKeyDown = 59;
constexpr VstInt32 kEffEditKeyUp = 60;
constexpr VstInt32 kEffSetEditKnobMode = 61;

// Host opcodes
constexpr VstInt32 kAudioMasterIdle = 3;
constexpr VstInt32 kAudioMasterUpdateDisplay = 42;

// AEffect flags
constexpr VstInt32 kEffFlagsHasClip = 1 << 1;
constexpr VstInt32 kEffFlagsHasVu = 1 << 2;
constexpr VstInt32 kEffFlagsCanMono = 1 << 3;

// VstMidiEvent flags
/** The event comes from a live performance (played now), not from a sequencer's track. */
constexpr VstInt32 kVstMidiEventIsRealtime = 1 << 0;

// VstPinProperties flags
constexpr VstInt32 kPinIsActive = 1 << 0;
constexpr VstInt32 kPinIsStereo = 1 << 1;
constexpr VstInt32 kPinUseSpeaker = 1 << 2;

// Sizes of the text buffers that a VST 2.4 host hands to the string requests, terminator
// included. fst gives some of them larger, unconfirmed values; a plug-in writes no more.
constexpr int kEffectNameSize = 32;     // effGetEffectName
constexpr int kVendorStringSize = 64;   // effGetVendorString
constexpr int kProductStringSize = 64;  // effGetProductString
constexpr int kProgramNameSize = 24;    // effGetProgramName, effGetProgramNameIndexed
/** The size of the buffers a plug-in gives audioMasterGetVendorString and ...ProductString. */
constexpr int kHostStringSize = 128;

/** The answer to effIdentify, 'NvEf'. */
constexpr VstInt32 kIdentify = CCONST ('N', 'v', 'E', 'f');

/** Four characters as one 32-bit value, the first in the high byte. */
constexpr VstInt32 fourCC (char a, char b, char c, char d)
{
    return (VstInt32) (((unsigned) (unsigned char) a << 24) | ((unsigned) (unsigned char) b << 16)
                       | ((unsigned) (unsigned char) c << 8) | (unsigned) (unsigned char) d);
}

} // namespace vst2
