/*
 * Declares a descriptor that gathers one component's fields, stems and procedures in a record,
 * which the effect descriptor reads through Record().
 */
#pragma once

#include "AAX_CPropertyMap.h"
#include "AAX_Description.h"
#include "AAX_IComponentDescriptor.h"

#include <memory>
#include <vector>

/** The kit's component descriptor: writes what it is told into a component record. */
class AAX_CComponentDescriptor : public AAX_IComponentDescriptor
{
public:
    AAX_Result AddAudioIn (AAX_CFieldIndex field) override;
    AAX_Result AddAudioOut (AAX_CFieldIndex field) override;
    AAX_Result AddAudioBufferLength (AAX_CFieldIndex field) override;
    AAX_Result AddSampleRate (AAX_CFieldIndex field) override;
    AAX_Result AddMIDINode (AAX_CFieldIndex field, AAX_EMIDINodeType type, const char* name, uint32_t channelMask) override;
    AAX_Result AddDataInPort (AAX_CFieldIndex field, uint32_t packetSize, AAX_EDataInPortType type) override;
    AAX_Result AddPrivateData (AAX_CFieldIndex field, int32_t size, uint32_t options) override;
    AAX_Result AddAuxOutputStem (AAX_CFieldIndex field, int32_t stemFormat, const char* name) override;
    AAX_IPropertyMap* NewPropertyMap() override;
    AAX_Result AddProcessProc_Native (AAX_CProcessProc proc, AAX_IPropertyMap* properties) override;

    /* Refers to the live record, so later Add calls show through it; it must not outlive the
       descriptor. */
    const AAX_SComponentRecord& Record() const noexcept { return record; }

    /** The most fields a context may have: field indexes run from 0 below this. */
    static constexpr AAX_CFieldIndex kMaxFields = 64;

private:
    /* The shared way in for context fields: checks the index range and refuses duplicates before
       storing. */
    AAX_Result AddField (AAX_SFieldRecord field);

    AAX_SComponentRecord record;
    /* Owns the maps given out by NewPropertyMap, which therefore live as long as the descriptor. */
    std::vector<std::unique_ptr<AAX_CPropertyMap>> propertyMaps;
};
