#include "Configuration.h"
#include "PluginIdentity.h"
#include "Vst2TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace Quarvel;
using namespace vornix::test;

namespace {

/** The RMS level of the channel over the first samples. */
double rms (const std::vector<float>& channel, int samples)
{
    double sum = 0.0;
    for (int i = 0; i < samples; ++i)
        sum += static_cast<double> (channel[static_cast<size_t> (i)]) * channel[static_cast<size_t> (i)];
    return std::sqrt (sum / samples);
}

TEST (ProductThroughFakeHost, IsAcceptedStartedPlayedAndKeepsItsState)
{
    CapturedLog log ("bundle debug\ninit debug\n");
    TestOwner owner;
    CFakeHostVST2 host (&owner, Installed (VORNIX_PLUGIN_FILE));

    ASSERT_TRUE (CheckPluginIdentity (host));
    ASSERT_EQ (host.CreateEffect(), 1);
    EXPECT_EQ (host.GetParameterCount(), 118);
    EXPECT_EQ (host.GetUniqueID(), static_cast<int32_t> (cWrapper_ProductID));

    const std::string text = log.text();
    EXPECT_EQ (countOf (text, "| init            | debug  | Param "), 118) << text.substr (0, 4000);
    EXPECT_EQ (countOf (text, "| init            | debug  | HOST> Process Replacing..."), 5);
    EXPECT_NE (text.find ("| init            | debug  | Vendor = Quarvel\n"), std::string::npos);

    // A note held for 80 blocks of 512 samples at 48 kHz, then released for 40: the loudest
    // RMS of a block over the second half of the hold (the default sound takes a while to
    // open, and what an earlier note left has died by then). The samples never go beyond
    // what the plug-in promises its hosts.
    RenderContext render (512);
    auto loudestNote = [&] (int note) {
        double loudest = 0.0;
        float wild = 0.0f;
        for (int block = 0; block < 120; ++block)
        {
            std::vector<AAX_CMidiPacket> packets;
            if (block == 0)
                packets.push_back (Packet (0, { 0x90, static_cast<uint8_t> (note), 110 }));
            if (block == 80)
                packets.push_back (Packet (0, { 0x80, static_cast<uint8_t> (note), 0 }));
            render.Render (host, 512, std::move (packets));

            for (const auto& channel : render.outputs)
                for (float sample : channel)
                    if (! (std::isfinite (sample) && std::abs (sample) <= 4.0f))
                        wild = sample;

            if (block >= 40 && block < 80)
                loudest = std::max (loudest, rms (render.outputs[0], 512));
        }
        EXPECT_EQ (0.0f, wild) << "a sample beyond what the plug-in promises";
        return loudest;
    };
    const double sounding = loudestNote (60);
    EXPECT_GT (sounding, 0.001) << "the plug-in renders sound into the host's outputs";

    int32_t size = 0;
    ASSERT_TRUE (host.GetState (size, nullptr));
    EXPECT_EQ (size, 5276 + 58);
    std::vector<char> state (static_cast<size_t> (size));
    ASSERT_TRUE (host.GetState (size, state.data()));

    // The general volume (index 116) at nothing silences the instrument: a second state.
    host.AddInputChangeForProcessing (116, 0.0);
    EXPECT_LT (loudestNote (62), sounding / 1000) << "the volume at nothing";
    std::vector<char> silent (static_cast<size_t> (size));
    ASSERT_TRUE (host.GetState (size, silent.data()));
    ASSERT_NE (silent, state);

    // Each state restored brings back its own sound and reads back as it was stored.
    ASSERT_TRUE (host.SetState (size, state.data()));
    EXPECT_GT (loudestNote (64), sounding / 2) << "the sounding state restored";
    std::vector<char> again (static_cast<size_t> (size));
    ASSERT_TRUE (host.GetState (size, again.data()));
    EXPECT_EQ (std::vector<char> (again.begin(), again.begin() + 5276), std::vector<char> (state.begin(), state.begin() + 5276));

    ASSERT_TRUE (host.SetState (size, silent.data()));
    EXPECT_LT (loudestNote (65), sounding / 1000) << "the silent state restored";
    ASSERT_TRUE (host.GetState (size, again.data()));
    EXPECT_EQ (std::vector<char> (again.begin(), again.begin() + 5276), std::vector<char> (silent.begin(), silent.begin() + 5276));

    host.Quit();
    EXPECT_EQ (host.GetParameterCount(), -1);
}

} // namespace
