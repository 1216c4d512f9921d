// The adapter built to wrap a VST 3 module, with the VST 3 fixture instrument beside it in
// place of the product's plug-in, driven by the AAX test host: notes at their pitch, any
// block size, parameters, the state chunk and the editor inside the host's view.

#include "AaxLibrary.h"
#include "Configuration.h"
#include "HostInstance.h"
#include "Vst2TestSupport.h"
#include "Vst3TestSupport.h"
#include "support/MachineNeeds.h"
#include "support/X11HostWindow.h"
#include "support/TestFolders.h"
#include "support/Artefacts.h"
#include "support/VirtualDisplay.h"
#include "support/WaitUntil.h"
#include "support/SoundMeasures.h"
#include "X11ViewContainer.h"   // last: Xlib's macros would clash with JUCE's headers

#include <AAX_IEffectGUI.h>
#include <AAX_IEffectParameters.h>
#include <AAX_SPlugInChunk.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace vornix::aaxhost;
using namespace vornix::test;

namespace {

class PontevaWithVst3 : public FreshXdgFolders
{
protected:
    std::unique_ptr<HostInstance> MakeInstance (int maxBlock = 4096)
    {
        return std::make_unique<HostInstance> (library, library.Description().effects.at (0), 48000.0f, maxBlock);
    }

    /** Renders one note, on at sample 100 and off at 15000, of 20000 samples in blocks of
        that size; the left channel. */
    static std::vector<float> PlayNote (HostInstance& instance, int blockSize)
    {
        constexpr int noteOn = 100, noteOff = 15000, length = 20000;
        std::vector<float> left;
        HostMidiNode& midi = *instance.MidiNode (AAX_eMIDINodeType_LocalInput);

        for (int start = 0; start < length; start += blockSize)
        {
            const int samples = std::min (blockSize, length - start);
            std::vector<AAX_CMidiPacket> packets;
            if (start <= noteOn && noteOn < start + samples)
                packets.push_back (Packet (static_cast<uint32_t> (noteOn - start), { 0x90, 60, 100 }));
            if (start <= noteOff && noteOff < start + samples)
                packets.push_back (Packet (static_cast<uint32_t> (noteOff - start), { 0x80, 60, 0 }));
            midi.SetPackets (packets);

            EXPECT_TRUE (instance.Render (samples));
            left.insert (left.end(), instance.Output (0), instance.Output (0) + samples);
        }

        return left;
    }

    /** The product chunk of an instance. */
    static HostInstance::Chunk ProductChunk (HostInstance& instance)
    {
        for (auto& chunk : instance.SaveChunks())
            if (chunk.id == Quarvel::cWrapper_ProductID)
                return chunk;

        ADD_FAILURE() << "no product chunk";
        return {};
    }

    const std::string module = Installed (VORNIX_VST3_FIXTURE);
    AaxLibrary library { Installed (VORNIX_PONTEVA_VST3) };
};

TEST_F (PontevaWithVst3, PlaysANoteOfTheInstrumentAtItsPitch)
{
    auto instance = MakeInstance();
    const auto ids = instance->ParameterIDs();
    ASSERT_GE (ids.size(), 5u);
    EXPECT_EQ (std::vector<std::string> (ids.begin(), ids.begin() + 5),
               (std::vector<std::string> { "MasterBypassID", "0", "1", "2", "3" }));

    const std::vector<float> left = PlayNote (*instance, 512);
    EXPECT_NEAR (pitchOf (left, 2000, 14000, 48000.0), 261.63, 261.63 * 0.002);
    // A sine of the gain times the velocity.
    EXPECT_NEAR (rmsOf (left, 2000, 14000), kVst3FixtureDefaultGain * 100.0 / 127.0 / std::sqrt (2.0), 0.002);
    EXPECT_EQ (peakOf (left, 0, 100), 0.0) << "silent before the note";
    EXPECT_EQ (peakOf (left, 15000, 20000), 0.0) << "silent after it";
}

TEST_F (PontevaWithVst3, BlocksOfAnySizeSoundAsBlocksOf256)
{
    const std::vector<float> reference = PlayNote (*MakeInstance(), 256);

    for (int blockSize : { 1, 37, 255, 257, 1000, 4096 })
    {
        auto instance = MakeInstance();
        Vst3Probe probe (module);
        probe.Clear();
        EXPECT_EQ (PlayNote (*instance, blockSize), reference) << "blocks of " << blockSize;
        EXPECT_LE (probe->longestBlock, 256) << "blocks of " << blockSize;
    }
}

TEST_F (PontevaWithVst3, AParameterSetBackToItsDefaultReachesThePlugin)
{
    auto instance = MakeInstance();
    Vst3Probe probe (module);

    ASSERT_EQ (instance->SetParameter ("0", 0.8), AAX_SUCCESS);
    ASSERT_TRUE (instance->Render (64));
    EXPECT_FLOAT_EQ (probe->parameters[kVst3FixtureGain], 0.8f);

    ASSERT_EQ (instance->SetParameter ("0", kVst3FixtureDefaultGain), AAX_SUCCESS);
    ASSERT_TRUE (instance->Render (64));
    EXPECT_FLOAT_EQ (probe->parameters[kVst3FixtureGain], kVst3FixtureDefaultGain);
}

TEST_F (PontevaWithVst3, AStateChunkRestoresTheSameSound)
{
    auto original = MakeInstance();
    ASSERT_EQ (original->SetParameter ("0", 0.3), AAX_SUCCESS);
    ASSERT_EQ (original->SetParameter ("1", 0.75), AAX_SUCCESS);
    ASSERT_EQ (original->SetParameter ("2", 1.0), AAX_SUCCESS);
    ASSERT_TRUE (original->Render (64));
    const HostInstance::Chunk chunk = ProductChunk (*original);
    ASSERT_EQ (chunk.result, AAX_SUCCESS);

    // The chunk holds the instrument's two parts and their counts, and zeros in the rest of
    // the allowance.
    const std::vector<char> data = chunk.Data();
    int32_t component = 0, controller = 0;
    std::memcpy (&component, data.data(), sizeof (int32_t));
    std::memcpy (&controller, data.data() + sizeof (int32_t) + component, sizeof (int32_t));
    ASSERT_EQ (data.size(), static_cast<size_t> (component) + static_cast<size_t> (controller) + 58);
    EXPECT_EQ (std::count (data.end() - 50, data.end(), '\0'), 50);

    auto restored = MakeInstance();
    ASSERT_EQ (restored->RestoreChunk (chunk), AAX_SUCCESS);
    const std::vector<float> sound = PlayNote (*original, 512);
    EXPECT_EQ (PlayNote (*restored, 512), sound);
    EXPECT_NE (PlayNote (*MakeInstance(), 512), sound) << "the default state sounds otherwise";
}

TEST_F (PontevaWithVst3, RefusesHostileStateSizes)
{
    auto instance = MakeInstance();
    ASSERT_EQ (instance->SetParameter ("0", 0.9), AAX_SUCCESS);
    ASSERT_TRUE (instance->Render (64));
    const std::vector<char> data = ProductChunk (*instance).Data();
    Vst3Probe probe (module);

    const auto chunkOf = [] (std::vector<char> bytes, int32_t size) {
        std::vector<char> whole (kAAX_ChunkHeaderSize + bytes.size(), '\0');
        std::copy (bytes.begin(), bytes.end(), whole.begin() + static_cast<long> (kAAX_ChunkHeaderSize));
        reinterpret_cast<AAX_SPlugInChunk*> (whole.data())->fSize = size;
        return whole;
    };

    std::vector<char> overlong (data);
    const int32_t huge = 1 << 30;
    std::memcpy (overlong.data(), &huge, sizeof (int32_t));

    for (auto [what, bytes] : { std::pair { "negative", chunkOf (data, -58) }, std::pair { "short", chunkOf (data, 57) },
                                std::pair { "a part beyond the chunk", chunkOf (overlong, static_cast<int32_t> (overlong.size())) } })
        EXPECT_EQ (instance->Parameters().SetChunk (Quarvel::cWrapper_ProductID, reinterpret_cast<AAX_SPlugInChunk*> (bytes.data())),
                   AAX_ERROR_MALFORMED_CHUNK)
            << what;

    ASSERT_TRUE (instance->Render (64));
    EXPECT_FLOAT_EQ (probe->parameters[kVst3FixtureGain], 0.9f) << "the instrument kept its state";
}

/** The number of children of the window, as xwininfo -tree tells it; -1 for no window
    (xwininfo would wait for a click to choose one). */
int childWindows (const std::string& displayName, void* window)
{
    if (window == nullptr)
        return -1;
    char command[256];
    std::snprintf (command, sizeof (command), "xwininfo -display %s -tree -id 0x%lx", displayName.c_str(),
                   static_cast<unsigned long> (reinterpret_cast<uintptr_t> (window)));

    int children = -1;
    if (FILE* pipe = ::popen (command, "r"))
    {
        char line[1024];
        while (std::fgets (line, sizeof (line), pipe) != nullptr)
        {
            // "     1 child:", "     2 children:", "     0 children."
            int count = 0;
            char word[16] = {};
            if (std::sscanf (line, " %d %15s", &count, word) == 2 && std::strncmp (word, "child", 5) == 0)
                children = count;
        }
        ::pclose (pipe);
    }
    return children;
}

TEST_F (PontevaWithVst3, ShowsTheInstrumentsEditorInTheHostsViewAndRemovesItInOrder)
{
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());

    auto instance = MakeInstance();
    Vst3Probe probe (module);
    X11HostWindow window (display.getName(), 200, 150);
    ASSERT_TRUE (window.isMapped());
    X11ViewContainer container (display.getName(), window.getHandle());

    for (const char* artefact : { "ponteva-vst3-editor.png", "ponteva-vst3-editor-reopened.png" })
    {
        AAX_IEffectGUI* gui = instance->OpenGUI (container);
        ASSERT_NE (gui, nullptr);
        EXPECT_EQ (probe->editors, 1);

        // The host's timer serves the instrument's run loop, which sizes the view and shows
        // the editor in it.
        waitUntil ([&] { return ! container.sizes.empty() && childWindows (display.getName(), window.getHandle()) == 1; },
                   [&] {
                       gui->TimerWakeup();
                       window.drain();
                   });

        AAX_Point size;
        ASSERT_EQ (gui->GetViewSize (&size), AAX_SUCCESS);
        EXPECT_EQ (size.horz, static_cast<float> (kVst3FixtureEditorWidth));
        EXPECT_EQ (size.vert, static_cast<float> (kVst3FixtureEditorHeight));
        ASSERT_FALSE (container.sizes.empty()) << "the instrument sized the host's view";
        EXPECT_EQ (container.sizes.back().horz, size.horz);
        EXPECT_EQ (container.sizes.back().vert, size.vert);
        EXPECT_EQ (childWindows (display.getName(), window.getHandle()), 1);

        // Shown once the view's corner holds the ground the instrument's editor paints.
        const auto corner = window.getScreenPosition() + juce::Point<int> (10, 10);
        EXPECT_TRUE (waitUntil ([&] { return display.takeScreenshot().getPixelAt (corner.x, corner.y) == juce::Colour (0xff20303a); },
                                [&] {
                                    gui->TimerWakeup();
                                    window.drain();
                                }))
            << "the instrument's editor is not drawn";
        saveArtefact (display.takeScreenshot(), artefact);

        // The view leaves, forgets its frame and goes; the frame goes last.
        instance->CloseGUI();
        window.drain();
        EXPECT_EQ (probe->editors, 0);
        EXPECT_EQ (childWindows (display.getName(), window.getHandle()), 0);
    }
}

TEST_F (PontevaWithVst3, AnEditorClosedBeforeAnotherLeavesNothingOfItsHostBehind)
{
    // JUCE's editors of one module share the list of the host run loops they are served by;
    // each view leaves its frame's run loop when it is removed, while it still knows its
    // frame. Were it to forget the frame first, the first instance's run loop would stay on
    // the list after that instance is gone, and the second editor's closing would use it.
    VirtualDisplay display;
    VORNIX_NEEDS_FROM_MACHINE (display.whyNot());

    auto first = MakeInstance();
    auto second = MakeInstance();
    X11HostWindow firstWindow (display.getName(), 200, 150), secondWindow (display.getName(), 200, 150);
    ASSERT_TRUE (firstWindow.isMapped() && secondWindow.isMapped());
    X11ViewContainer firstContainer (display.getName(), firstWindow.getHandle());
    X11ViewContainer secondContainer (display.getName(), secondWindow.getHandle());

    AAX_IEffectGUI* firstGui = first->OpenGUI (firstContainer);
    AAX_IEffectGUI* secondGui = second->OpenGUI (secondContainer);
    ASSERT_NE (firstGui, nullptr);
    ASSERT_NE (secondGui, nullptr);

    // The host's timer serves both editors' run loops until each editor shows in its view.
    const auto shows = [&] (const X11HostWindow& window) { return childWindows (display.getName(), window.getHandle()) == 1; };
    EXPECT_TRUE (waitUntil ([&] { return shows (firstWindow) && shows (secondWindow); },
                            [&] {
                                firstGui->TimerWakeup();
                                secondGui->TimerWakeup();
                                firstWindow.drain();
                                secondWindow.drain();
                            }))
        << "the editors never showed in their hosts' views";
    first->CloseGUI();
    first.reset();

    // The host's timer goes on serving the second editor with the first instance gone.
    secondGui->TimerWakeup();
    secondWindow.drain();
    EXPECT_TRUE (shows (secondWindow)) << "the second editor left its host's view with the first";
    second->CloseGUI();
    secondWindow.drain();
    EXPECT_EQ (childWindows (display.getName(), secondWindow.getHandle()), 0);
}

} // namespace
