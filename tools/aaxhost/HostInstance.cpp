/*
 * Plays the host for one effect instance. Construction makes and initialises the parameters
 * object, then lays out the context, an array of pointers into buffers and members that this
 * instance owns. RenderTogether checks its instances, lets each prepare its block, calls the
 * effect's render callback once with all the contexts, and finishes each block. Parameter changes,
 * chunks and the GUI go through the parameters and GUI objects, while the controller carries
 * packets and requests back from the plug-in.
 */
#include "HostInstance.h"

#include "AaxLibrary.h"

#include <AAX_CString.h>
#include <AAX_IEffectGUI.h>
#include <AAX_IEffectParameters.h>
#include <AAX_SPlugInChunk.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace vornix::aaxhost {

namespace {

// Looks at the first processing procedure only, the same one that RenderTogether calls. Without a
// procedure or the property the answer is 0, which leads to no buffers for that side.
int channelsOfProperty (const AAX_SComponentRecord& component, AAX_EProperty property)
{
    if (component.processProcs.empty())
        return 0;

    for (const auto& [id, value] : component.processProcs.front().properties)
        if (id == property)
            return AAX_STEM_FORMAT_CHANNEL_COUNT (value);

    return 0;
}

// Rounds up to whole 8-byte words, so that a block is aligned for 64-bit values and starts zeroed:
// 12 bytes give (12 + 7) / 8 = 2 words, 0 bytes give none.
std::vector<uint64_t> wordsFor (uint32_t bytes)
{
    return std::vector<uint64_t> ((bytes + sizeof (uint64_t) - 1) / sizeof (uint64_t), 0);
}

} // namespace

std::vector<char> HostInstance::Chunk::Data() const
{
    if (bytes.size() < kAAX_ChunkHeaderSize)
        return {};

    return std::vector<char> (bytes.begin() + static_cast<long> (kAAX_ChunkHeaderSize), bytes.end());
}

HostInstance::HostInstance (const AaxLibrary& owner, const AAX_SEffectRecord& description, AAX_CSampleRate rate, int largestBlock)
    : library (owner), effect (description), maxBlock (std::max (1, largestBlock)), sampleRate (rate)
{
    // Points into the caller's effect record, which is held by reference like the library; both
    // must outlive this instance.
    if (! effect.components.empty())
        component = &effect.components.front();

    // Set before Initialize, so that a plug-in asking the controller for the rate during that call
    // gets the right one.
    controller.SetSampleRate (sampleRate);
    parameters = static_cast<AAX_IEffectParameters*> (
        library.CreateObject (effect, kAAX_ProcPtrID_Create_EffectParameters, IID_AAX_IEffectParameters));

    if (parameters == nullptr)
        throw std::runtime_error ("the effect " + effect.effectID + " made no parameters object");

    if (parameters->Initialize (&controller, &controller) != AAX_SUCCESS)
    {
        // The destructor does not run when a constructor throws, so the reference has to be given
        // back here.
        parameters->Release();
        throw std::runtime_error ("the parameters object of " + effect.effectID + " did not initialise");
    }

    LayOutContext();
}

HostInstance::~HostInstance()
{
    // The GUI was initialised with the parameters object and the controller, so it goes before the
    // parameters do.
    if (gui != nullptr)
    {
        gui->SetViewContainer (nullptr);
        gui->Uninitialize();
        gui->Release();
    }

    parameters->Uninitialize();
    parameters->Release();
}

void HostInstance::LayOutContext()
{
    if (component == nullptr)
        return;

    // The context is indexed by field index, so it needs the highest index plus one: fields 0 and
    // 3 give four slots, of which 1 and 2 stay null.
    AAX_CFieldIndex fieldCount = 0;
    for (const auto& field : component->fields)
        fieldCount = std::max (fieldCount, field.index + 1);

    context.assign (static_cast<size_t> (fieldCount), nullptr);

    int outputChannels = channelsOfProperty (*component, AAX_eProperty_OutputStemFormat);
    for (const auto& stem : component->auxOutputStems)
        outputChannels += AAX_STEM_FORMAT_CHANNEL_COUNT (stem.stemFormat);

    inputs.assign (static_cast<size_t> (channelsOfProperty (*component, AAX_eProperty_InputStemFormat)), std::vector<float> (static_cast<size_t> (maxBlock)));
    outputs.assign (static_cast<size_t> (outputChannels), std::vector<float> (static_cast<size_t> (maxBlock)));

    // The pointer arrays must be complete before the slots below take their data(), since a later
    // push_back could move them. For the same reason the channel buffers must not be resized
    // afterwards.
    for (auto& channel : inputs)
        inputPointers.push_back (channel.data());
    for (auto& channel : outputs)
        outputPointers.push_back (channel.data());

    for (const auto& field : component->fields)
    {
        void*& slot = context[static_cast<size_t> (field.index)];

        switch (field.kind)
        {
            case AAX_EFieldKind::AudioIn: slot = inputPointers.data(); break;
            case AAX_EFieldKind::AudioOut: slot = outputPointers.data(); break;
            case AAX_EFieldKind::AudioBufferLength: slot = &bufferLength; break;
            case AAX_EFieldKind::SampleRate: slot = &sampleRate; break;

            case AAX_EFieldKind::MIDINode:
                midiNodes.push_back (std::make_unique<HostMidiNode> (static_cast<AAX_EMIDINodeType> (field.type), transport));
                // The slot is a void pointer and loses the type, so it has to hold the address of
                // the interface, which may differ from that of the HostMidiNode.
                slot = static_cast<AAX_IMIDINode*> (midiNodes.back().get());
                break;

            case AAX_EFieldKind::DataInPort:
                // The slot keeps pointing at the right words when the vector of blocks grows: a
                // Block is moved then, and a moved vector hands over its storage.
                ports.push_back ({ field.index, wordsFor (field.size), field.size });
                slot = ports.back().words.data();
                break;

            case AAX_EFieldKind::PrivateData:
                privateData.push_back ({ field.index, wordsFor (field.size), field.size });
                slot = privateData.back().words.data();
                // Lets the plug-in fill its private data in place, which is why the layout comes
                // after Initialize.
                parameters->ResetFieldData (field.index, slot, field.size);
                break;
        }
    }
}

void HostInstance::SetSampleRate (AAX_CSampleRate rate)
{
    // The context's sample rate slot points at this member, so the next render call sees the new
    // value; the controller keeps a copy of its own.
    sampleRate = rate;
    controller.SetSampleRate (rate);
}

std::vector<std::string> HostInstance::ParameterIDs() const
{
    std::vector<std::string> ids;
    // Stays 0 if the call below fails without setting it, and the list is then empty. An index
    // whose ID cannot be read is left out, so positions in the result need not match the effect's
    // indices.
    int32_t count = 0;
    parameters->GetNumberOfParameters (&count);

    for (int32_t i = 0; i < count; ++i)
    {
        AAX_CString id;
        if (parameters->GetParameterIDFromIndex (i, &id) == AAX_SUCCESS)
            ids.push_back (id.StdString());
    }

    return ids;
}

double HostInstance::ParameterValue (const std::string& id) const
{
    double value = 0.0;
    return parameters->GetParameterNormalizedValue (id.c_str(), &value) == AAX_SUCCESS
               ? value
               : std::numeric_limits<double>::quiet_NaN();
}

AAX_Result HostInstance::SetParameter (const std::string& id, double value)
{
    return parameters->UpdateParameterNormalizedValue (id.c_str(), value, AAX_eUpdateSource_Parameter);
}

std::vector<HostController::Request> HostInstance::DeliverAutomation()
{
    // The controller's lock is already released while the requests are delivered, so a parameter
    // update may post new requests without a deadlock. Those wait for the next call.
    auto requests = controller.TakeRequests();

    for (const auto& request : requests)
        if (request.kind == HostController::Request::SetValue)
            SetParameter (request.parameter, request.value);

    return requests;
}

std::vector<HostInstance::Chunk> HostInstance::SaveChunks() const
{
    std::vector<Chunk> chunks;
    int32_t count = 0;
    parameters->GetNumberOfChunks (&count);

    for (int32_t i = 0; i < count; ++i)
    {
        Chunk chunk;
        uint32_t room = 0;
        // Each step runs only if the one before succeeded. A chunk that fails still gets its
        // entry, with the error in result and no bytes, so the list keeps one entry per chunk
        // index.
        chunk.result = parameters->GetChunkIDFromIndex (i, &chunk.id);

        if (chunk.result == AAX_SUCCESS)
            chunk.result = parameters->GetChunkSize (chunk.id, &room);

        if (chunk.result == AAX_SUCCESS)
        {
            chunk.bytes.assign (kAAX_ChunkHeaderSize + room, 0);
            auto* header = reinterpret_cast<AAX_SPlugInChunk*> (chunk.bytes.data());
            header->fSize = static_cast<int32_t> (room);
            header->fChunkID = chunk.id;
            chunk.result = parameters->GetChunk (chunk.id, header);

            // The plug-in may write less than it announced: with room for 100 bytes and an fSize
            // of 60, the header and 60 bytes are kept. The size is read before the resize, and the
            // negative case is tested before the cast that would make it a huge number.
            const int32_t size = header->fSize;
            if (chunk.result == AAX_SUCCESS && (size < 0 || static_cast<uint32_t> (size) > room))
                chunk.result = AAX_ERROR_INVALID_ARGUMENT;

            chunk.bytes.resize (chunk.result == AAX_SUCCESS ? kAAX_ChunkHeaderSize + static_cast<size_t> (size) : 0);
        }

        chunks.push_back (std::move (chunk));
    }

    return chunks;
}

AAX_Result HostInstance::RestoreChunk (const Chunk& chunk) const
{
    if (chunk.bytes.size() < kAAX_ChunkHeaderSize)
        return AAX_ERROR_INVALID_ARGUMENT;

    // A copy of its own, as a host hands over a chunk read back from a project.
    std::vector<char> bytes (chunk.bytes);
    auto* header = reinterpret_cast<AAX_SPlugInChunk*> (bytes.data());
    // The size follows from the bytes actually held, whatever the stored header says; a chunk of
    // just a header gives 0.
    header->fSize = static_cast<int32_t> (bytes.size() - kAAX_ChunkHeaderSize);
    return parameters->SetChunk (chunk.id, header);
}

HostMidiNode* HostInstance::MidiNode (AAX_EMIDINodeType type)
{
    for (auto& node : midiNodes)
        if (node->Type() == type)
            return node.get();

    return nullptr;
}

void* HostInstance::FieldBlock (AAX_CFieldIndex field)
{
    // Returns the same memory that the context slot points to, so writes through it reach the
    // render callback.
    for (auto* blocks : { &ports, &privateData })
        for (auto& block : *blocks)
            if (block.field == field)
                return block.words.data();

    return nullptr;
}

void HostInstance::BeginBlock (int samples)
{
    bufferLength = samples;
    // Comes before TakePackets, so that packets posted during this call arrive in the same block.
    parameters->GenerateCoefficients();

    // Copies no more than the port holds: a 12-byte packet for an 8-byte port loses its last 4
    // bytes, and a shorter one leaves the rest of the port as it was. Ports without a new packet
    // keep their old data, and a packet for a field that is no port is dropped.
    for (auto& [field, packet] : controller.TakePackets())
        for (auto& port : ports)
            if (port.field == field)
                std::memcpy (port.words.data(), packet.data(), std::min<size_t> (packet.size(), port.size));

    for (auto& node : midiNodes)
        node->BeginBlock();
}

void HostInstance::EndBlock()
{
    for (auto& node : midiNodes)
        node->EndBlock();
}

bool HostInstance::Render (int samples)
{
    return RenderTogether ({ this }, samples);
}

bool HostInstance::RenderTogether (const std::vector<HostInstance*>& instances, int samples)
{
    if (instances.empty())
        return false;

    const AAX_SComponentRecord* shared = instances.front()->component;

    // All instances are checked before any block begins, so a refused call changes none of them.
    // Components are compared by address: instances built from equal copies of an effect record do
    // not count as the same effect.
    for (auto* instance : instances)
        if (instance->component != shared || samples < 1 || samples > instance->maxBlock)
            return false;

    if (shared == nullptr || shared->processProcs.empty())
        return false;

    std::vector<void*> contexts;
    for (auto* instance : instances)
    {
        instance->BeginBlock (samples);
        contexts.push_back (instance->context.data());
    }

    // Runs after every instance has prepared its block, so that none of the host's work falls
    // between the observer calls.
    for (auto* instance : instances)
        if (instance->renderObserver != nullptr)
            instance->renderObserver->BeforeRender();

    const auto& proc = shared->processProcs.front();
    // The callback gets the range of context pointers as begin and end, one per instance: three
    // instances give three entries.
    proc.invoke (proc.proc, contexts.data(), contexts.data() + contexts.size());

    for (auto* instance : instances)
        if (instance->renderObserver != nullptr)
            instance->renderObserver->AfterRender();

    for (auto* instance : instances)
        instance->EndBlock();

    return true;
}

AAX_IEffectGUI* HostInstance::OpenGUI (AAX_IViewContainer& container)
{
    // The object is made once and kept through CloseGUI, so reopening only attaches the new
    // container. The instance keeps the reference and releases it in its destructor.
    if (gui == nullptr)
    {
        gui = static_cast<AAX_IEffectGUI*> (library.CreateObject (effect, kAAX_ProcPtrID_Create_EffectGUI, IID_AAX_IEffectGUI));

        if (gui == nullptr)
            return nullptr;

        gui->Initialize (parameters, &controller);
    }

    gui->SetViewContainer (&container);
    return gui;
}

void HostInstance::CloseGUI()
{
    if (gui != nullptr)
        gui->SetViewContainer (nullptr);
}

} // namespace vornix::aaxhost
