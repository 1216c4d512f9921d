#pragma once

#include "VstConstants.h"

#include <string>
#include <vector>

namespace tools {

/** One MIDI message to play at an absolute sample position. */
struct TimedMidi
{
    long long sample = 0;
    unsigned char bytes[3] {};
};

/** What to render and how. */
struct RenderSettings
{
    double sampleRate = 44100.0;
    int blockSize = 512;
    double tempo = 120.0;
    double tailSeconds = 2.0;
};

/**
    A minimal VST 2.4 host without a user interface: loads a plug-in through its entry point,
    plays timed MIDI into it block by block and collects its stereo output.
*/
class OfflineHost
{
public:
    ~OfflineHost();

    /** Loads the library and creates the effect; false with a message on failure. */
    bool load (const std::string& path, std::string& error);
    AEffect* effect() const { return plugin; }

    /** Opens the effect at the given rate and block size and switches it on. */
    void start (const RenderSettings& settings);
    /** Hands the effect a saved state (its chunk), as a host restoring a project does;
        false when the file cannot be read or the effect refuses it. */
    bool restoreState (const std::string& path, std::string& error);
    /** Renders the events plus the tail; returns interleaved left and right channels. */
    void render (const std::vector<TimedMidi>& events, long long frames,
                 std::vector<float>& left, std::vector<float>& right);
    void stop();

    /** The built-in demo phrase: a few bars of chords and a melody at the given tempo. */
    static std::vector<TimedMidi> demoPhrase (double sampleRate, double tempo, long long& length);
    /** Reads a standard MIDI file into timed events; false when it cannot be read. */
    static bool readMidiFile (const std::string& path, double sampleRate, double tempo,
                              std::vector<TimedMidi>& events, long long& length);

private:
    static VstIntPtr hostCallback (AEffect* effect, int opcode, int index, VstIntPtr value, void* ptr, float opt);

    void* library = nullptr;
    AEffect* plugin = nullptr;
    RenderSettings settings;
    VstTimeInfo timeInfo {};
};

/** Writes 32-bit float stereo WAV data; false when the file cannot be written. */
bool writeWav (const std::string& path, const std::vector<float>& left, const std::vector<float>& right, double sampleRate);

} // namespace tools
