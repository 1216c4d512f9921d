#pragma once

#include <cstdint>

/**
    Basic types and values of our AAX layer: the part of the AAX plug-in kit that the adapter
    uses, shared by the plug-in side (the kit, compiled into an AAX plug-in library) and the
    host side (the test host).
*/

using AAX_Result = int32_t;
using AAX_CTypeID = uint32_t;
using AAX_CFieldIndex = int32_t;
using AAX_CParamID = const char*;
using AAX_CSampleRate = float;
using AAX_CPropertyValue = int32_t;
using AAX_CProcPtrID = uint32_t;

/** A four-character code, its first character in the most significant byte. */
constexpr AAX_CTypeID AAX_FourCC (const char (&code)[5]) noexcept
{
    return (static_cast<AAX_CTypeID> (static_cast<unsigned char> (code[0])) << 24)
         | (static_cast<AAX_CTypeID> (static_cast<unsigned char> (code[1])) << 16)
         | (static_cast<AAX_CTypeID> (static_cast<unsigned char> (code[2])) << 8)
         | static_cast<AAX_CTypeID> (static_cast<unsigned char> (code[3]));
}

/** Results of the layer's operations. */
constexpr AAX_Result AAX_SUCCESS = 0;
constexpr AAX_Result AAX_ERROR_NULL_OBJECT = -20004;
constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_INDEX = -20006;
constexpr AAX_Result AAX_ERROR_INVALID_CHUNK_ID = -20007;
constexpr AAX_Result AAX_ERROR_INVALID_PARAMETER_ID = -20100;
constexpr AAX_Result AAX_ERROR_INVALID_ARGUMENT = -20101;
constexpr AAX_Result AAX_ERROR_MALFORMED_CHUNK = -20102;
constexpr AAX_Result AAX_ERROR_UNHANDLED_EXCEPTION = -20103;

/** Effect categories. */
enum AAX_EPlugInCategory : uint32_t
{
    AAX_ePlugInCategory_SWGenerators = 2048
};

/** Channel layouts of audio stems: the channel count sits in the low 16 bits. */
enum AAX_EStemFormat : int32_t
{
    AAX_eStemFormat_Stereo = 0x00010002
};

constexpr int AAX_STEM_FORMAT_CHANNEL_COUNT (int32_t stemFormat) noexcept
{
    return stemFormat & 0xFFFF;
}

/** Kinds of MIDI node in an algorithm context. */
enum AAX_EMIDINodeType : int32_t
{
    AAX_eMIDINodeType_LocalInput = 0,
    AAX_eMIDINodeType_LocalOutput = 1,
    AAX_eMIDINodeType_Transport = 3
};

/** Kinds of data-in port. */
enum AAX_EDataInPortType : int32_t
{
    /** The port holds the latest packet posted for it when a render call starts. */
    AAX_eDataInPortType_LatestPacket = 1
};

/** Options of a private data block. */
enum AAX_EPrivateDataOptions : uint32_t
{
    AAX_ePrivateDataOptions_DefaultOptions = 0
};

/** Properties of a processing procedure, by their numeric ids. */
enum AAX_EProperty : int32_t
{
    AAX_eProperty_ManufacturerID = 11,
    AAX_eProperty_ProductID = 12,
    AAX_eProperty_PlugInID_Native = 13,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    // Properties that plug-ins set by number; the host gives them their roles.
    AAX_eProperty_Id58 = 58,
    AAX_eProperty_Id60 = 60,
    AAX_eProperty_Id151 = 151
};

/** The procedures an effect registers, by id. */
enum AAX_EProcPtrID : AAX_CProcPtrID
{
    kAAX_ProcPtrID_Create_EffectParameters = 0,
    kAAX_ProcPtrID_Create_EffectGUI = 1
};

/** Who made a parameter change that the host reports. */
enum AAX_EUpdateSource : int32_t
{
    AAX_eUpdateSource_Unspecified = 0,
    AAX_eUpdateSource_Parameter = 1,
    AAX_eUpdateSource_Chunk = 2
};

enum AAX_EParameterType : int32_t
{
    AAX_eParameterType_Continuous = 0,
    AAX_eParameterType_Discrete = 1
};

/** Kinds of native view that a view container holds. */
enum AAX_EViewContainer_Type : int32_t
{
    AAX_eViewContainer_Type_NULL = 0,
    AAX_eViewContainer_Type_NSView = 1,
    AAX_eViewContainer_Type_HIView = 2,
    AAX_eViewContainer_Type_HWND = 3
};

/** The id of the chunk in which the kit keeps every parameter value of an effect. */
constexpr AAX_CTypeID kAAX_ParameterChunkID = AAX_FourCC ("elck");

/** The version of this layer's binary interface, which a host checks before using a library. */
constexpr uint64_t kAAX_LayerVersion = 1;

struct AAX_Point
{
    float vert = 0.0f;
    float horz = 0.0f;
};

struct AAX_Rect
{
    float top = 0.0f;
    float left = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class AAX_CEffectParameters;
class AAX_CEffectGUI;

/** Creates an effect's parameters object (procedure kAAX_ProcPtrID_Create_EffectParameters). */
using AAX_CCreateEffectParametersProc = AAX_CEffectParameters* (*) ();

/** Creates an effect's GUI object (procedure kAAX_ProcPtrID_Create_EffectGUI). */
using AAX_CCreateEffectGUIProc = AAX_CEffectGUI* (*) ();

/**
    The render callback: one call renders one block for every instance from instancesBegin up
    to instancesEnd. Each entry points to an instance's algorithm context: an array of
    pointers, one per field index, whose targets the component's description declares.
*/
using AAX_CProcessProc = void (*) (void* const instancesBegin[], const void* instancesEnd);
