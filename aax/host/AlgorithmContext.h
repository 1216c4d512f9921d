#pragma once

#include <AAX.h>

#include <cstddef>

class AAX_IMIDINode;
class Ponteva_Parameters;

/**
    The record of pointers that the host fills for each instance and render call; each
    field's index is its place in the record.
*/
struct Ponteva_AlgorithmContext
{
    /** The master bypass, 0 or 1, posted from the "MasterBypassID" parameter. */
    int32_t* bypass;
    AAX_CSampleRate* sampleRate;
    AAX_IMIDINode* midiInput;
    AAX_IMIDINode* midiOutput;
    /** The node whose GetTransport gives tempo, meter and position. */
    AAX_IMIDINode* transport;
    float** audioInput;
    float** audioOutput;
    int32_t* bufferLength;
    /** The instance's block, which holds its parameters object. */
    Ponteva_Parameters** privateData;
};

/** The field indexes of Ponteva_AlgorithmContext. */
enum Ponteva_ContextField : AAX_CFieldIndex
{
    kField_Bypass = 0,
    kField_SampleRate,
    kField_MidiInput,
    kField_MidiOutput,
    kField_Transport,
    kField_AudioInput,
    kField_AudioOutput,
    kField_BufferLength,
    kField_PrivateData
};

/** The audio channels of the effect: a stereo input; a stereo output followed by the output
    channels of its 16 stereo auxiliary stems, of which the plug-in writes none. */
inline constexpr int kInputChannels = 2;
inline constexpr int kMainOutputChannels = 2;
inline constexpr int kOutputStems = 16;
inline constexpr int kOutputChannels = kMainOutputChannels + 2 * kOutputStems;

static_assert (offsetof (Ponteva_AlgorithmContext, privateData) == kField_PrivateData * sizeof (void*),
               "each field sits at its index");
