/*
 * Checks a whole offline render by its length, its levels and the size of the WAV file, not by
 * exact samples. Each step feeds the next, so an ASSERT ends the test where going on would be
 * pointless.
 */
#include "OfflineHost.h"

#include "ProgramBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// The process id keeps test runs at the same time apart.
std::string scratchFile (const char* name)
{
    const char* dir = std::getenv ("TMPDIR");
    return std::string (dir != nullptr ? dir : "/tmp") + "/vornix-tools-" + std::to_string (::getpid()) + "-" + name;
}

// Covers the samples from "from" up to but not including "to", which must be greater, as their
// difference is the divisor.
double rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (to - from));
}

} // namespace

// The main job's road: a state written for Vornix, restored by the offline host, the demo
// phrase rendered through the plug-in library, and the result written as a WAV file.
TEST (OfflineHost, RendersTheDemoPhraseThroughThePluginWithARestoredState)
{
    vornix::ProgramBlock block {};
    vornix::makeDefaultProgram (block);
    *vornix::parameterWord (block, 253) = 0.0f;   // polyphonic
    *vornix::parameterWord (block, 254) = 7.0f;   // 8 voices
    *vornix::parameterWord (block, 126) = 1.0f;   // keyboard triggers the envelopes
    *vornix::parameterWord (block, 172) = 1.0f;   // keyboard hold off
    const std::string state = scratchFile ("demo.state");
    {
        // The inner scope closes the file, and so flushes it, before the host reads it.
        std::ofstream out (state, std::ios::binary);
        out.write (reinterpret_cast<const char*> (&block), sizeof block);
    }

    tools::OfflineHost host;
    std::string error;
    ASSERT_TRUE (host.load (VORNIX_PLUGIN_FILE, error)) << error;
    tools::RenderSettings settings;
    settings.tailSeconds = 3.0;
    host.start (settings);
    ASSERT_TRUE (host.restoreState (state, error)) << error;
    // Nothing writes this file, so the restore must report failure.
    EXPECT_FALSE (host.restoreState (scratchFile ("missing.state"), error));

    long long length = 0;
    const auto events = tools::OfflineHost::demoPhrase (settings.sampleRate, settings.tempo, length);
    ASSERT_EQ (8 * 44100, length);   // sixteen beats at 120 bpm
    std::vector<float> left, right;
    host.render (events, length, left, right);
    host.stop();

    // The phrase's 8 s and the tail's 3 s make 11 * 44100 = 485100 samples per channel.
    ASSERT_EQ ((size_t) (length + 3 * 44100), left.size());
    EXPECT_GT (rms (left, 0, (size_t) length), 0.01) << "the phrase is silent";
    // The last 22050 samples are the final half second of the tail.
    EXPECT_LT (rms (left, left.size() - 22050, left.size()), 1e-3) << "sound goes on after the phrase";

    const std::string wav = scratchFile ("demo.wav");
    ASSERT_TRUE (tools::writeWav (wav, left, right, settings.sampleRate));
    std::ifstream in (wav, std::ios::binary | std::ios::ate);
    // Opened at its end, the file tells its size: a 44-byte header and 8 bytes for each stereo
    // pair, here 44 + 485100 * 8 = 3880844.
    EXPECT_EQ ((std::streamoff) (44 + left.size() * 8), (std::streamoff) in.tellg());
    std::remove (wav.c_str());
    std::remove (state.c_str());
}
