/*
 * Passes MIDI packets between host and plug-in one block at a time. SetPackets replaces what waits
 * in next, BeginBlock swaps it into current and points the stream there, and EndBlock empties both
 * again. Packets from the plug-in gather in posted, which outlasts EndBlock until the following
 * BeginBlock.
 */
#include "HostMidiNode.h"

#include "HostTransport.h"

namespace vornix::aaxhost {

HostMidiNode::HostMidiNode (AAX_EMIDINodeType nodeType, HostTransport& hostTransport)
    : type (nodeType), transport (hostTransport)
{
}

void HostMidiNode::SetPackets (std::vector<AAX_CMidiPacket> packets)
{
    next = std::move (packets);
}

void HostMidiNode::BeginBlock()
{
    current.swap (next);
    // Without this, packets left over from the swap could play again in a later block.
    next.clear();
    posted.clear();
    stream.mBufferSize = static_cast<uint32_t> (current.size());
    stream.mBuffer = current.empty() ? nullptr : current.data();
}

void HostMidiNode::EndBlock()
{
    current.clear();
    stream = {};
}

AAX_Result HostMidiNode::PostMIDIPacket (AAX_CMidiPacket* packet)
{
    if (packet == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    posted.push_back (*packet);
    return AAX_SUCCESS;
}

AAX_ITransport* HostMidiNode::GetTransport()
{
    return &transport;
}

} // namespace vornix::aaxhost
