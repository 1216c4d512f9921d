#pragma once

#include <AAX_IMIDINode.h>

#include <vector>

namespace vornix::aaxhost {

class HostTransport;

/**
    One MIDI node of an instance's algorithm context. An input node hands the plug-in the
    packets queued for the next block; an output node collects what the plug-in posts during
    a block.
*/
class HostMidiNode : public AAX_IMIDINode
{
public:
    HostMidiNode (AAX_EMIDINodeType type, HostTransport& transport);

    AAX_EMIDINodeType Type() const noexcept { return type; }

    /** The packets of the next block, in time order. */
    void SetPackets (std::vector<AAX_CMidiPacket> packets);

    /** What the plug-in posted since the block began. */
    const std::vector<AAX_CMidiPacket>& Posted() const noexcept { return posted; }

    /** Starts a block: the set packets become the buffer, the posted ones are forgotten. */
    void BeginBlock();

    /** Ends a block: its input packets are used up. */
    void EndBlock();

    AAX_CMidiStream* GetNodeBuffer() override { return &stream; }
    AAX_Result PostMIDIPacket (AAX_CMidiPacket* packet) override;
    AAX_ITransport* GetTransport() override;

private:
    const AAX_EMIDINodeType type;
    HostTransport& transport;
    std::vector<AAX_CMidiPacket> next, current, posted;
    AAX_CMidiStream stream;
};

} // namespace vornix::aaxhost
