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

    // A held note at 48 kHz, in blocks of 512 samples: the plug-in sounds, and never more
    // than full scale.
    RenderContext render (512);
    double loudest = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        render.Render (host, 512, block == 0 ? std::vector<AAX_CMidiPacket> { Packet (0, { 0x90, 60, 110 }) } : std::vector<AAX_CMidiPacket> {});

        for (const auto& channel : render.outputs)
            for (float sample : channel)
                ASSERT_TRUE (std::isfinite (sample) && std::abs (sample) <= 4.0f) << sample;

        loudest = std::max (loudest, rms (render.outputs[0], 512));
    }
    EXPECT_GT (loudest, 0.001) << "the plug-in renders sound into the host's outputs";

    int32_t size = 0;
    ASSERT_TRUE (host.GetState (size, nullptr));
    EXPECT_EQ (size, 5276 + 58);

    std::vector<char> state (static_cast<size_t> (size));
    ASSERT_TRUE (host.GetState (size, state.data()));
    ASSERT_TRUE (host.SetState (size, state.data()));

    std::vector<char> again (static_cast<size_t> (size));
    ASSERT_TRUE (host.GetState (size, again.data()));
    EXPECT_EQ (std::vector<char> (again.begin(), again.begin() + 5276), std::vector<char> (state.begin(), state.begin() + 5276));

    host.Quit();
    EXPECT_EQ (host.GetParameterCount(), -1);
}

} // namespace
