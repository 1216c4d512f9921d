#pragma once

#include <cstdint>

namespace vornix {

/** Receives the parameter-number messages that MidiNRPNHandler decodes: the plug-in
    object. Called on the thread that delivers MIDI (the host's audio thread). */
class MidiNRPNListener
{
public:
    /** Data entry for non-registered parameter number (MSB * 128 + LSB), value 0..127. */
    virtual void onController (int number, int value) = 0;
    /** Data entry for registered parameter 0 (pitch-bend sensitivity), value 0..96. */
    virtual void onPitchBendRange (int value) = 0;

protected:
    ~MidiNRPNListener() = default;
};

/**
    Decodes registered and non-registered parameter numbers from the MIDI controller
    stream: controllers 99/98 select an NRPN, 101/100 an RPN, 6 enters data, 38 (data
    entry LSB) is taken and ignored. The selection stays until another select arrives, so
    NRPN values have 7-bit resolution. 127 in both bytes of a pair selects nothing.
*/
class MidiNRPNHandler
{
public:
    explicit MidiNRPNHandler (MidiNRPNListener* listener) noexcept;

    /** True when the controller belongs to the parameter-number protocol (6, 38, 98 to
        101) and was consumed; false for every other controller. Data bytes are taken as
        7-bit values (clamped to 0..127). */
    bool handleController (int number, int value) noexcept;

private:
    static constexpr std::uint8_t unselected = 127;

    MidiNRPNListener* listener;
    std::uint8_t rpnMsb = unselected;
    std::uint8_t rpnLsb = unselected;
    std::uint8_t nrpnMsb = unselected;
    std::uint8_t nrpnLsb = unselected;
};

} // namespace vornix
