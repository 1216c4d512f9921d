// The application's own MIDI port in JACK, played by a keyboard plugged into JACK: every
// message of a cycle arrives, in the order played, stamped where it lay in the cycle.

#include "JackMidiInput.h"
#include "JackServer.h"

#include "presets/TestFolders.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using namespace standalone;
using namespace standalone::test;

namespace {

/** Takes what the port hands on, as the player's MIDI collector does, keeping each message
    with its time stamp. */
struct ReceivedMessages
{
    void addMessageToQueue (const juce::MidiMessage& message)
    {
        const std::lock_guard<std::mutex> hold (lock);
        messages.push_back (message);
    }

    std::vector<juce::MidiMessage> get() const
    {
        const std::lock_guard<std::mutex> hold (lock);
        return messages;
    }

    mutable std::mutex lock;
    std::vector<juce::MidiMessage> messages;
};

/** JACK_DEFAULT_SERVER set to the server's name while the object lives, as a user's
    environment names the server the program is to use. */
class DefaultServer
{
public:
    explicit DefaultServer (const JackServer& server)
    {
        if (const char* value = std::getenv (variable))
            previous = value;
        ::setenv (variable, server.getName().c_str(), 1);
    }

    ~DefaultServer()
    {
        if (previous)
            ::setenv (variable, previous->c_str(), 1);
        else
            ::unsetenv (variable);
    }

private:
    static constexpr const char* variable = "JACK_DEFAULT_SERVER";
    std::optional<std::string> previous;
};

using JackMidiInputTest = vornix::test::FreshXdgFolders;

} // namespace

TEST_F (JackMidiInputTest, EveryMessageOfACycleArrivesInOrderAtItsOffset)
{
    constexpr int rate = 48000, period = 1024;
    JackServer server (rate, period, root.getChildFile ("jackd.log"));
    ASSERT_TRUE (server.isReady()) << root.getChildFile ("jackd.log").loadFileAsString();
    const DefaultServer environment (server);

    JackMidiInput input ("Vornix2");
    ASSERT_TRUE (input.open());
    JackMidiKeyboard keyboard (server, "keyboard");
    ASSERT_TRUE (keyboard.isOpen());
    ASSERT_TRUE (keyboard.connect (input.getPortName().toStdString())) << input.getPortName();

    // A chord struck with a note released, a pedal and a bend, in one cycle: at its first
    // frame, one apart, spread across it and at its last.
    const std::vector<TimedMidiMessage> played = {
        { 0x90, 60, 100, 0 },   { 0x90, 64, 90, 1 },    { 0x80, 60, 0, 300 },
        { 0xb0, 64, 127, 301 }, { 0xe0, 0, 80, 777 },   { 0x90, 67, 80, period - 1 },
    };
    ASSERT_TRUE (keyboard.sendTogether (played));

    ReceivedMessages received;
    ASSERT_TRUE (vornix::test::waitUntil ([&] { return received.get().size() >= played.size(); }, [&] { input.takeMessages (received); }))
        << received.get().size() << " of " << played.size() << " messages arrived";
    input.close();
    input.takeMessages (received);

    const auto messages = received.get();
    ASSERT_EQ (played.size(), messages.size());

    for (size_t i = 0; i < played.size(); ++i)
    {
        SCOPED_TRACE ("message " + std::to_string (i));
        const auto& message = messages[i];
        ASSERT_EQ (3, message.getRawDataSize());
        EXPECT_EQ (played[i].status, message.getRawData()[0]);
        EXPECT_EQ (played[i].data1, message.getRawData()[1]);
        EXPECT_EQ (played[i].data2, message.getRawData()[2]);
        // Stamped where it lay in the cycle, counted from the first message's place.
        EXPECT_NEAR ((double) (played[i].offset - played[0].offset),
                     (message.getTimeStamp() - messages[0].getTimeStamp()) * rate, 1.0e-3);
    }
}
