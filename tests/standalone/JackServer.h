#pragma once

#include "support/ChildProcess.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace standalone::test {

/**
    A JACK server of the test's own on JACK's dummy backend (no sound card needed), with a
    name of its own so that it never meets another test's server or the user's. A program
    reaches it with JACK_DEFAULT_SERVER set to that name (see getEnvironment).
*/
class JackServer
{
public:
    /** Starts jackd at the rate and period given, its output going to the log file. */
    JackServer (int sampleRate, int periodFrames, const juce::File& logFile);
    ~JackServer();

    /** True once the server takes clients. */
    bool isReady() const noexcept { return ready; }

    const std::string& getName() const noexcept { return name; }

    /** "JACK_DEFAULT_SERVER=<name>". */
    std::string getEnvironment() const { return "JACK_DEFAULT_SERVER=" + name; }

private:
    std::string name;
    std::unique_ptr<vornix::test::ChildProcess> server;
    bool ready = false;
};

/** A JACK client that records what reaches its two input ports, as a recorder plugged into
    a program's outputs does. */
class JackRecorder
{
public:
    /** Registers the client and its ports "left" and "right", with room for the seconds given. */
    JackRecorder (const JackServer& server, const std::string& clientName, double seconds);
    ~JackRecorder();

    bool isOpen() const noexcept { return client != nullptr; }

    /** The ports (full names, "client:port") connected to the port now. */
    std::vector<std::string> connectionsOf (const std::string& port) const;

    /** Connects the two output ports (full names) to the recorder's inputs. */
    bool connect (const std::string& left, const std::string& right);

    double getSampleRate() const noexcept { return sampleRate; }

    /** What was recorded so far, left and right, on JACK's timeline from the first cycle
        the recorder heard: a cycle it missed on a busy machine is silence at its place. */
    std::vector<float> recorded (int channel) const;

private:
    static int process (unsigned int frames, void* recorder);

    jack_client_t* client = nullptr;
    jack_port_t* inputs[2] = {};
    std::vector<float> samples[2];
    std::atomic<size_t> written { 0 };
    /** The frame time of the first cycle heard (the process callback's alone). */
    std::optional<std::uint32_t> firstFrame;
    double sampleRate = 0.0;
};

} // namespace standalone::test
