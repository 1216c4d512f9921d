/*
 * Converts short MIDI messages between AAX packets and VST 2.4 events. The length looked up from
 * the status byte decides how many bytes of a plug-in's event are copied, and whether it is passed
 * on at all.
 */
#include "MidiTranslation.h"

#include <VstConstants.h>

#include <AAX_CMidiPacket.h>

#include <algorithm>
#include <iterator>
#include <limits>

namespace Quarvel {

namespace {

/** Lengths of the channel messages, by the status byte's high nibble from 0x8 to 0xE. */
constexpr int kChannelMessageLengths[] = { 3, 3, 3, 3, 2, 2, 3 };

/** Lengths of the system messages, by the status byte's low nibble (0xF0 to 0xFF). */
constexpr int kSystemMessageLengths[] = { 0, 2, 3, 2, 0, 0, 1, 0, 1, 0, 1, 1, 1, 0, 1, 1 };

} // namespace

int MidiMessageLength (uint8_t status) noexcept
{
    if (status < 0x80)
        return 0;

    // 0x93 >> 4 is 9, so a note-on reads entry 1, three bytes; the test above keeps the index from
    // going negative.
    if (status < 0xF0)
        return kChannelMessageLengths[(status >> 4) - 0x8];

    return kSystemMessageLengths[status & 0x0F];
}

void ToVstMidiEvent (const AAX_CMidiPacket& packet, VstMidiEvent& event) noexcept
{
    event = {};
    event.type = kVstMidiType;
    event.byteSize = sizeof (VstMidiEvent);
    // The packet's time is unsigned and the event's signed, so larger times are held at INT_MAX
    // instead of turning negative.
    event.deltaFrames = static_cast<int> (std::min<uint32_t> (packet.mTimestamp, std::numeric_limits<int>::max()));
    event.flags = packet.mIsImmediate ? vst2::kVstMidiEventIsRealtime : 0;
    std::copy (std::begin (packet.mData), std::end (packet.mData), std::begin (event.midiData));
}

bool ToMidiPacket (const VstEvent& event, AAX_CMidiPacket& packet) noexcept
{
    if (event.type != kVstMidiType)
        return false;

    // The cast holds only because the type was checked above.
    const auto& midi = reinterpret_cast<const VstMidiEvent&> (event);
    const int length = MidiMessageLength (midi.midiData[0]);

    if (length == 0)
        return false;

    packet = {};
    packet.mTimestamp = static_cast<uint32_t> (std::max (0, event.deltaFrames));
    packet.mLength = static_cast<uint32_t> (length);
    std::copy (midi.midiData, midi.midiData + length, packet.mData);
    packet.mIsImmediate = false;
    return true;
}

} // namespace Quarvel
