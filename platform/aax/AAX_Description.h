#pragma once

#include "AAX.h"
#include "ACF.h"

#include <string>
#include <utility>
#include <vector>

/**
    The description of a plug-in library as plain records: what its description entry
    registered, in the order it did so. The host reads them from the plug-in definition.
*/

enum class AAX_EFieldKind
{
    AudioIn,
    AudioOut,
    AudioBufferLength,
    SampleRate,
    MIDINode,
    DataInPort,
    PrivateData
};

struct AAX_SFieldRecord
{
    AAX_EFieldKind kind;
    AAX_CFieldIndex index;
    /** The node type of a MIDI node, the port type of a data-in port, the options of
        private data. */
    int32_t type = 0;
    /** The packet size of a data-in port, the block size of private data. */
    uint32_t size = 0;
    uint32_t channelMask = 0;
    std::string name;
};

struct AAX_SStemRecord
{
    AAX_CFieldIndex field;
    int32_t stemFormat;
    std::string name;
};

/** Calls a render callback, keeping every exception inside the plug-in library. */
using AAX_CProcessInvoker = void (*) (AAX_CProcessProc proc, void* const instancesBegin[], const void* instancesEnd) noexcept;

struct AAX_SProcessProcRecord
{
    AAX_CProcessProc proc;
    /** The host calls the callback through this. */
    AAX_CProcessInvoker invoke;
    /** The properties, in the order they were first set. */
    std::vector<std::pair<AAX_EProperty, AAX_CPropertyValue>> properties;
};

struct AAX_SComponentRecord
{
    std::vector<AAX_SFieldRecord> fields;
    std::vector<AAX_SStemRecord> auxOutputStems;
    std::vector<AAX_SProcessProcRecord> processProcs;
};

struct AAX_SProcPtrRecord
{
    AAX_CProcPtrID id;
    void* proc;
    /** The class whose factory (ACFGetClassFactory) creates objects with this procedure. */
    acfCLSID classID;
};

struct AAX_SEffectRecord
{
    std::string effectID;
    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    std::vector<AAX_SComponentRecord> components;
    std::vector<AAX_SProcPtrRecord> procPtrs;
};

struct AAX_SCollectionRecord
{
    std::string manufacturerName;
    std::vector<std::string> packageNames;
    uint32_t packageVersion = 0;
    std::vector<AAX_SEffectRecord> effects;
};

/** The class id of an effect's procedure: the effect's place in the collection and the
    procedure's id. */
constexpr acfCLSID AAX_MakeClassID (uint32_t effectIndex, AAX_CProcPtrID procID) noexcept
{
    return { 0x51a7c0c1, 0x6e2b, 0x4d10,
             { 0xa0, 0x7c,
               static_cast<uint8_t> (effectIndex >> 24), static_cast<uint8_t> (effectIndex >> 16),
               static_cast<uint8_t> (effectIndex >> 8), static_cast<uint8_t> (effectIndex),
               static_cast<uint8_t> (procID >> 8), static_cast<uint8_t> (procID) } };
}

/** The plug-in library's description, handed to the host by ACFRegisterPlugin. */
class IACFPluginDefinition : public virtual IACFUnknown
{
public:
    virtual const AAX_SCollectionRecord& GetDescription() const = 0;

protected:
    ~IACFPluginDefinition() = default;
};
