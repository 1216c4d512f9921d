#pragma once

#include <cstdint>

/** One MIDI message of a render block. */
struct AAX_CMidiPacket
{
    /** The sample inside the block at which the message acts. */
    uint32_t mTimestamp = 0;
    /** How many bytes of mData the message uses. */
    uint32_t mLength = 0;
    uint8_t mData[4] = {};
    /** True for a message that acts at once, outside the block's timing. */
    bool mIsImmediate = false;
};

/** The packets of one MIDI node for one render block. */
struct AAX_CMidiStream
{
    uint32_t mBufferSize = 0;
    AAX_CMidiPacket* mBuffer = nullptr;
};
