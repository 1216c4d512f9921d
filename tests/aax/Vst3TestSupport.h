#pragma once

#include "fixtures/Vst3FixtureProbe.h"
#include "support/AaxTestSupport.h"

#include <AAX_CMidiPacket.h>

#include <string>
#include <vector>

namespace vornix::test {

/** The probe of the VST 3 fixture instrument while its module is loaded (by a fake host). */
class Vst3Probe : public LoadedProbe<Vst3FixtureProbe>
{
public:
    explicit Vst3Probe (const std::string& module) : LoadedProbe (module, kVst3FixtureProbeSymbol) {}

    /** Forgets the messages and blocks received so far. */
    void Clear()
    {
        probe->messageCount = 0;
        probe->blocks = 0;
        probe->longestBlock = 0;
    }

    /** The messages received, in order. */
    std::vector<Vst3FixtureProbe::Message> Messages() const
    {
        return { probe->messages, probe->messages + probe->messageCount.load() };
    }
};

/** A packet of the given bytes, of the given length (all of them by default). */
inline AAX_CMidiPacket MidiPacket (uint32_t timestamp, std::vector<uint8_t> bytes, int length = -1)
{
    AAX_CMidiPacket packet;
    packet.mTimestamp = timestamp;
    packet.mLength = static_cast<uint32_t> (length < 0 ? static_cast<int> (bytes.size()) : length);
    std::copy (bytes.begin(), bytes.end(), packet.mData);
    return packet;
}

} // namespace vornix::test
