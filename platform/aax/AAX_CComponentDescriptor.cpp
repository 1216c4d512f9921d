/*
 * Builds the description of one algorithm component: its context fields, auxiliary output stems
 * and process procedures. The field methods turn their arguments into one common record shape and
 * pass it to AddField, which holds the index rules. Property maps are created here, filled by the
 * caller and then named again when a procedure is added.
 */
#include "AAX_CComponentDescriptor.h"

namespace {

// A null name becomes an empty string. The braces fill the record by position, so their order must
// match the members of AAX_SFieldRecord.
AAX_SFieldRecord fieldRecord (AAX_EFieldKind kind, AAX_CFieldIndex index, int32_t type = 0, uint32_t size = 0,
                              uint32_t channelMask = 0, const char* name = nullptr)
{
    return { kind, index, type, size, channelMask, name != nullptr ? name : "" };
}

// Stored beside the procedure in its record. Because the function is noexcept, an exception that
// got past the catch would end the process.
void invokeProcessProc (AAX_CProcessProc proc, void* const instancesBegin[], const void* instancesEnd) noexcept
{
    try
    {
        proc (instancesBegin, instancesEnd);
    }
    catch (...)
    {
        // The host's render thread must never see an exception of the plug-in.
    }
}

} // namespace

// Accepts indexes 0 to 63, once each; 64 or a second use of 5 is refused and leaves the record as
// it was.
AAX_Result AAX_CComponentDescriptor::AddField (AAX_SFieldRecord added)
{
    if (added.index < 0 || added.index >= kMaxFields)
        return AAX_ERROR_INVALID_ARGUMENT;

    for (const auto& existing : record.fields)
        if (existing.index == added.index)
            return AAX_ERROR_INVALID_ARGUMENT;

    record.fields.push_back (std::move (added));
    return AAX_SUCCESS;
}

AAX_Result AAX_CComponentDescriptor::AddAudioIn (AAX_CFieldIndex index)
{
    return AddField (fieldRecord (AAX_EFieldKind::AudioIn, index));
}

AAX_Result AAX_CComponentDescriptor::AddAudioOut (AAX_CFieldIndex index)
{
    return AddField (fieldRecord (AAX_EFieldKind::AudioOut, index));
}

AAX_Result AAX_CComponentDescriptor::AddAudioBufferLength (AAX_CFieldIndex index)
{
    return AddField (fieldRecord (AAX_EFieldKind::AudioBufferLength, index));
}

AAX_Result AAX_CComponentDescriptor::AddSampleRate (AAX_CFieldIndex index)
{
    return AddField (fieldRecord (AAX_EFieldKind::SampleRate, index));
}

AAX_Result AAX_CComponentDescriptor::AddMIDINode (AAX_CFieldIndex index, AAX_EMIDINodeType type, const char* name, uint32_t channelMask)
{
    return AddField (fieldRecord (AAX_EFieldKind::MIDINode, index, type, 0, channelMask, name));
}

AAX_Result AAX_CComponentDescriptor::AddDataInPort (AAX_CFieldIndex index, uint32_t packetSize, AAX_EDataInPortType type)
{
    if (packetSize == 0)
        return AAX_ERROR_INVALID_ARGUMENT;

    return AddField (fieldRecord (AAX_EFieldKind::DataInPort, index, type, packetSize));
}

AAX_Result AAX_CComponentDescriptor::AddPrivateData (AAX_CFieldIndex index, int32_t size, uint32_t options)
{
    if (size <= 0)
        return AAX_ERROR_INVALID_ARGUMENT;

    // The options travel in the record's type slot. The check above makes the cast of size to
    // unsigned lossless.
    return AddField (fieldRecord (AAX_EFieldKind::PrivateData, index, static_cast<int32_t> (options), static_cast<uint32_t> (size)));
}

AAX_Result AAX_CComponentDescriptor::AddAuxOutputStem (AAX_CFieldIndex index, int32_t stemFormat, const char* name)
{
    if (AAX_STEM_FORMAT_CHANNEL_COUNT (stemFormat) <= 0)
        return AAX_ERROR_INVALID_ARGUMENT;

    record.auxOutputStems.push_back ({ index, stemFormat, name != nullptr ? name : "" });
    return AAX_SUCCESS;
}

AAX_IPropertyMap* AAX_CComponentDescriptor::NewPropertyMap()
{
    // The descriptor owns the map. Holding it by unique_ptr keeps the returned address valid when
    // the vector grows.
    propertyMaps.push_back (std::make_unique<AAX_CPropertyMap>());
    return propertyMaps.back().get();
}

AAX_Result AAX_CComponentDescriptor::AddProcessProc_Native (AAX_CProcessProc proc, AAX_IPropertyMap* properties)
{
    if (proc == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    AAX_SProcessProcRecord entry { proc, &invokeProcessProc, {} };

    // The map is found by address among this descriptor's own, and its properties are read at this
    // call.
    for (const auto& map : propertyMaps)
        if (map.get() == properties)
            entry.properties = map->Properties();

    record.processProcs.push_back (std::move (entry));
    return AAX_SUCCESS;
}
