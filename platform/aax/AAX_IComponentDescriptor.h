#pragma once

#include "AAX.h"

class AAX_IPropertyMap;

/**
    Describes an algorithm component: the fields of its algorithm context, by field index,
    and its processing procedures. The host fills each instance's context with pointers:

    - audio in, audio out: float** (an array of channel buffers; the outputs of the auxiliary
      stems follow the main output's channels in the same array)
    - audio buffer length: int32_t* (the samples of this block)
    - sample rate: AAX_CSampleRate*
    - MIDI node: AAX_IMIDINode*
    - data-in port: a block of the port's packet size holding the latest packet
    - private data: the instance's block of that size, which the effect parameters'
      ResetFieldData filled

    Every field index may be used once.
*/
class AAX_IComponentDescriptor
{
public:
    virtual ~AAX_IComponentDescriptor() = default;

    virtual AAX_Result AddAudioIn (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioOut (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) = 0;
    virtual AAX_Result AddSampleRate (AAX_CFieldIndex field) = 0;

    /** A MIDI node of the given kind and name that takes the channels whose bits are set in
        channelMask (bit 0 is channel 1). */
    virtual AAX_Result AddMIDINode (AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name, uint32_t channelMask) = 0;

    virtual AAX_Result AddDataInPort (AAX_CFieldIndex field, uint32_t packetSize, AAX_EDataInPortType type) = 0;
    virtual AAX_Result AddPrivateData (AAX_CFieldIndex field, int32_t size, uint32_t options) = 0;

    /** A further output stem behind the main output, with a name the host shows. */
    virtual AAX_Result AddAuxOutputStem (AAX_CFieldIndex field, int32_t stemFormat, const char* name) = 0;

    /** A new, empty property map that this descriptor owns. */
    virtual AAX_IPropertyMap* NewPropertyMap() = 0;

    /** Registers the render callback with the properties as they stand now. */
    virtual AAX_Result AddProcessProc_Native (AAX_CProcessProc proc, AAX_IPropertyMap* properties) = 0;
};
