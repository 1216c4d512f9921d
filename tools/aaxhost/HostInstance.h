#pragma once

#include "HostController.h"
#include "HostMidiNode.h"
#include "HostTransport.h"

#include <AAX_Description.h>

#include <memory>
#include <string>
#include <vector>

class AAX_IEffectGUI;
class AAX_IEffectParameters;
class AAX_IViewContainer;

namespace vornix::aaxhost {

class AaxLibrary;

/**
    One instance of an effect, driven as an AAX host drives it: its parameters object made
    and initialised, its algorithm context laid out from the effect's first component (audio
    buffers, MIDI nodes, the transport, ports and private data), render calls, parameter
    changes in both directions, state chunks and the GUI.

    Audio: the inputs follow the component's input stem format, the outputs its output stem
    format followed by its auxiliary stems; every channel holds the largest block given at
    construction.
*/
class HostInstance
{
public:
    /** A state chunk as the host stores it: the header and the data behind it. */
    struct Chunk
    {
        AAX_CTypeID id = 0;
        AAX_Result result = AAX_SUCCESS;
        std::vector<char> bytes;

        /** The data behind the header (fSize bytes). */
        std::vector<char> Data() const;
    };

    /** @throws std::runtime_error when the effect has no parameters object or it does not
                initialise */
    HostInstance (const AaxLibrary& library, const AAX_SEffectRecord& effect, AAX_CSampleRate sampleRate = 44100.0f,
                  int maxBlock = 8192);

    /** Closes the GUI, then uninitialises and releases the parameters object. */
    ~HostInstance();

    HostInstance (const HostInstance&) = delete;
    HostInstance& operator= (const HostInstance&) = delete;

    AAX_IEffectParameters& Parameters() const noexcept { return *parameters; }
    HostController& Controller() noexcept { return controller; }
    HostTransport& Transport() noexcept { return transport; }

    void SetSampleRate (AAX_CSampleRate rate);

    /** The parameters' ids, in the effect's order. */
    std::vector<std::string> ParameterIDs() const;

    /** A parameter's normalised value, or NaN when the effect has no such parameter. */
    double ParameterValue (const std::string& id) const;

    /** The host sets a parameter (automation playing, a control of the host). */
    AAX_Result SetParameter (const std::string& id, double value);

    /** Answers the plug-in's set-value requests: each becomes the parameter's update.
        @returns the requests of every kind taken, touches and releases included */
    std::vector<HostController::Request> DeliverAutomation();

    /** Every chunk of the effect, as GetChunkSize, then GetChunk with room for that size,
        give it; a chunk whose fSize exceeds that room is refused. */
    std::vector<Chunk> SaveChunks() const;

    /** Hands a stored chunk back. */
    AAX_Result RestoreChunk (const Chunk& chunk) const;

    int NumInputs() const noexcept { return static_cast<int> (inputs.size()); }
    int NumOutputs() const noexcept { return static_cast<int> (outputs.size()); }
    float* Input (int channel) { return inputs[static_cast<size_t> (channel)].data(); }
    float* Output (int channel) { return outputs[static_cast<size_t> (channel)].data(); }
    int MaxBlock() const noexcept { return maxBlock; }

    /** The MIDI node of that kind, or nullptr. */
    HostMidiNode* MidiNode (AAX_EMIDINodeType type);

    /** The block of a private data field or data-in port, or nullptr. */
    void* FieldBlock (AAX_CFieldIndex field);

    /** Renders one block of this instance. @returns false when the effect has no render
        callback, or samples is outside 1 to the largest block */
    bool Render (int samples);

    /** Renders one block of every instance in one call, in the order given; they must be
        instances of the same effect. */
    static bool RenderTogether (const std::vector<HostInstance*>& instances, int samples);

    /** Told on the render thread just before and just after the effect's render callback
        runs, with the host's own work for the block done before and after. */
    class RenderObserver
    {
    public:
        virtual void BeforeRender() = 0;
        virtual void AfterRender() = 0;

    protected:
        ~RenderObserver() = default;
    };

    /** Watches this instance's render calls from now on (null stops watching). */
    void SetRenderObserver (RenderObserver* observer) noexcept { renderObserver = observer; }

    /** Makes the GUI object when there is none (initialised with this instance), then
        attaches the container. @returns the GUI, or nullptr when the effect has none */
    AAX_IEffectGUI* OpenGUI (AAX_IViewContainer& container);

    /** Takes the container away from the GUI; the GUI object stays. */
    void CloseGUI();

    /** The GUI object, or nullptr before OpenGUI. */
    AAX_IEffectGUI* GUI() const noexcept { return gui; }

private:
    struct Block
    {
        AAX_CFieldIndex field;
        std::vector<uint64_t> words;
        uint32_t size;
    };

    void LayOutContext();
    void BeginBlock (int samples);
    void EndBlock();

    const AaxLibrary& library;
    const AAX_SEffectRecord& effect;
    const AAX_SComponentRecord* component = nullptr;
    const int maxBlock;

    HostController controller;
    HostTransport transport;
    AAX_IEffectParameters* parameters = nullptr;
    AAX_IEffectGUI* gui = nullptr;

    std::vector<void*> context;
    std::vector<std::vector<float>> inputs, outputs;
    std::vector<float*> inputPointers, outputPointers;
    std::vector<std::unique_ptr<HostMidiNode>> midiNodes;
    std::vector<Block> ports, privateData;
    int32_t bufferLength = 0;
    AAX_CSampleRate sampleRate;
    RenderObserver* renderObserver = nullptr;
};

} // namespace vornix::aaxhost
