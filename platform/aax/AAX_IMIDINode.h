#pragma once

#include "AAX.h"
#include "AAX_CMidiPacket.h"

class AAX_ITransport;

/** A MIDI node of an algorithm context: its packets for this block, where an output node
    posts its own, and the host's transport. */
class AAX_IMIDINode
{
public:
    /** The packets that arrived for this block, in time order (an input node's); never
        null. */
    virtual AAX_CMidiStream* GetNodeBuffer() = 0;

    /** Sends a packet out of the node (an output node's); the host copies it. */
    virtual AAX_Result PostMIDIPacket (AAX_CMidiPacket* packet) = 0;

    virtual AAX_ITransport* GetTransport() = 0;

protected:
    ~AAX_IMIDINode() = default;
};
