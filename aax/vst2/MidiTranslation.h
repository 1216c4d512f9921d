#pragma once

#include <pluginterfaces/fst/fst.h>

#include <cstdint>

struct AAX_CMidiPacket;

/** MIDI between the AAX host's packets and a VST 2.4 plug-in's events. */
namespace Quarvel {

/** The length of the MIDI message that begins with this status byte; 0 for a byte that
    begins no short message (a data byte, system exclusive and its end, an undefined
    status). */
int MidiMessageLength (uint8_t status) noexcept;

/** The plug-in's event for one packet of the AAX host: its four bytes at its sample, flagged
    real-time when the packet acts at once. */
void ToVstMidiEvent (const AAX_CMidiPacket& packet, VstMidiEvent& event) noexcept;

/**
    The AAX packet for one event that the plug-in sends: the bytes of its message, as many as
    its status byte says, at its sample.
    @returns false for an event that is not a short MIDI message (system exclusive, another
             type, or no valid status byte): the host gets nothing for it
*/
bool ToMidiPacket (const VstEvent& event, AAX_CMidiPacket& packet) noexcept;

} // namespace Quarvel
