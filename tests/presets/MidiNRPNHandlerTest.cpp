/*
 * Plays controller messages into a MidiNRPNHandler and checks what it reports to its listener and
 * which controllers it claims. In the table test the listener turns callbacks into lines of text,
 * so comparing one vector checks kind, number, value and order together. The second test sweeps
 * controller numbers and looks at the return value alone.
 */
#include <MidiNRPNHandler.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vornix;

namespace {

struct RecordingListener : MidiNRPNListener
{
    void onController (int number, int value) override { calls.push_back ("nrpn " + std::to_string (number) + " " + std::to_string (value)); }
    void onPitchBendRange (int value) override { calls.push_back ("bend " + std::to_string (value)); }
    std::vector<std::string> calls;
};

struct Message
{
    int controller, value;
};

struct Case
{
    const char* what;
    std::vector<Message> messages;
    std::vector<std::string> calls;
};

} // namespace

TEST (MidiNRPNHandler, DecodesParameterNumberSequences)
{
    // An NRPN number is MSB * 128 + LSB: 99 = 1 and 98 = 2 give 130. With only the MSB sent, the
    // LSB counts as 127, so 3 gives 3 * 128 + 127 = 511. A new MSB keeps the LSB sent before: 127
    // after 0/0 gives 16256. Controller 38 is consumed but adds no call.
    const Case cases[] = {
        { "NRPN 1/2 with data entry", { { 99, 1 }, { 98, 2 }, { 6, 64 } }, { "nrpn 130 64" } },
        { "NRPN 0/0 and 127/0", { { 99, 0 }, { 98, 0 }, { 6, 5 }, { 99, 127 }, { 6, 6 } }, { "nrpn 0 5", "nrpn 16256 6" } },
        { "only the MSB selected", { { 99, 3 }, { 6, 9 } }, { "nrpn 511 9" } },
        { "selection persists over several entries", { { 99, 1 }, { 98, 2 }, { 6, 1 }, { 38, 50 }, { 6, 2 } },
          { "nrpn 130 1", "nrpn 130 2" } },
        { "RPN 0/0 sets the bend range", { { 101, 0 }, { 100, 0 }, { 6, 12 } }, { "bend 12" } },
        { "bend range is limited to 96", { { 101, 0 }, { 100, 0 }, { 6, 100 }, { 6, 127 } }, { "bend 96", "bend 96" } },
        { "other registered numbers do nothing", { { 101, 0 }, { 100, 1 }, { 6, 64 } }, {} },
        { "an RPN select ends the NRPN", { { 99, 1 }, { 98, 2 }, { 101, 0 }, { 100, 5 }, { 6, 64 } }, {} },
        { "an NRPN select ends the RPN", { { 101, 0 }, { 100, 0 }, { 99, 0 }, { 98, 7 }, { 6, 3 } }, { "nrpn 7 3" } },
        { "data entry with nothing selected", { { 6, 64 }, { 38, 1 } }, {} },
        { "127/127 deselects", { { 99, 1 }, { 98, 2 }, { 99, 127 }, { 98, 127 }, { 6, 1 } }, {} },
        { "data bytes out of range are clamped", { { 99, 200 }, { 98, -5 }, { 6, 300 } }, { "nrpn 16256 127" } },
    };

    for (auto& c : cases)
    {
        // A selection persists in its handler, so sharing one would carry it into the next case.
        RecordingListener listener;
        MidiNRPNHandler handler (&listener);

        for (auto& m : c.messages)
            EXPECT_TRUE (handler.handleController (m.controller, m.value)) << c.what;

        EXPECT_EQ (c.calls, listener.calls) << c.what;
    }
}

TEST (MidiNRPNHandler, PassesEveryOtherControllerOn)
{
    RecordingListener listener;
    MidiNRPNHandler handler (&listener);

    for (int controller = -1; controller <= 200; ++controller)
    {
        // The sweep reaches 6 and 38 before 98 to 101, so data entry must be claimed even with
        // nothing selected.
        const bool consumed = controller == 6 || controller == 38 || (controller >= 98 && controller <= 101);
        EXPECT_EQ (consumed, handler.handleController (controller, 0)) << controller;
    }

    // Without a listener the protocol is still consumed.
    MidiNRPNHandler silent (nullptr);
    EXPECT_TRUE (silent.handleController (99, 1));
    EXPECT_TRUE (silent.handleController (6, 1));
}
