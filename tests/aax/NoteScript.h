#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vornix::test {

/** One note played into a plug-in: held from sample 0 to noteOff, rendered for length
    samples in host blocks of blockSize at the sample rate. */
struct NoteScript
{
    double sampleRate = 48000.0;
    int blockSize = 512;
    int note = 60;
    int velocity = 100;
    int noteOff = 24000;
    int length = 28800;
};

/** The stereo output of a rendered note: one vector per channel. */
using StereoSound = std::vector<std::vector<float>>;

/**
    The note rendered by the VST 2.4 plug-in at pluginFile through JUCE's VST 2 hosting (host
    code that nobody here wrote): the instance is made, its state is set to chunk (the
    plug-in's own chunk, as effGetChunk gives it; none when empty), it is prepared to play at
    the script's rate, and the note plays.
*/
StereoSound RenderThroughJuce (const char* pluginFile, const std::vector<char>& chunk, const NoteScript& script);

/** Each parameter's name and normalised value as JUCE's VST 2 hosting sees the plug-in at
    pluginFile in the state chunk. */
std::vector<std::pair<std::string, float>> ParametersThroughJuce (const char* pluginFile, const std::vector<char>& chunk);

} // namespace vornix::test
