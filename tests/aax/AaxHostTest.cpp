/*
 * Runs the test host against a fixture AAX library and checks the stages a plug-in passes through:
 * its description is read, instances are made, rendered, automated, saved and restored, given a
 * view, and the library is let go. The FixtureHost tests share the effect record the library
 * registers, and tests that run the plug-in build HostInstance objects from it. Audio, MIDI and
 * transport go in through the instance; results come back through its buffers and nodes, and
 * through a FixtureProbe in one of its field blocks. The two tests at the end load other
 * libraries, to see how failures at load and at registration differ.
 */
#include "AaxLibrary.h"
#include "HostInstance.h"
#include "HostViewContainer.h"
#include "fixtures/FixtureProbe.h"

#include <AAX_CString.h>
#include <AAX_IEffectGUI.h>
#include <AAX_IEffectParameters.h>
#include <AAX_SPlugInChunk.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

using namespace vornix::aaxhost;

namespace {

// The last of the ten fields that the description test counts. The fixture has to keep its
// FixtureProbe in this field, since probe() casts the block without a check.
constexpr AAX_CFieldIndex kProbeField = 9;

// GoogleTest makes a new object of this class for each test, so the library is loaded anew and no
// state passes between tests. Instances are locals of a test's body and so go before the library
// member they were made from.
class FixtureHost : public ::testing::Test
{
protected:
    // With at() a library that registered no effect ends the test with an exception instead of a
    // read past the records.
    const AAX_SEffectRecord& effect() const { return library.Description().effects.at (0); }

    FixtureProbe& probe (HostInstance& instance) { return *static_cast<FixtureProbe*> (instance.FieldBlock (kProbeField)); }

    /** Fills the instance's inputs with a ramp and its outputs with a marker. */
    static void fill (HostInstance& instance, int samples)
    {
        // The ramp is scaled by the channel's number, so swapped or shifted channels give other
        // values: sample 10 is 0.11 on channel 0 and 0.22 on channel 1.
        for (int ch = 0; ch < instance.NumInputs(); ++ch)
            for (int i = 0; i < samples; ++i)
                instance.Input (ch)[i] = 0.01f * static_cast<float> (i + 1) * static_cast<float> (ch + 1);

        // The marker covers the whole of MaxBlock(), not just the samples to be rendered, so that
        // a write behind a shorter block can be seen. In a 64-sample block the input ramp ends at
        // 1.28, well away from 7.
        for (int ch = 0; ch < instance.NumOutputs(); ++ch)
            std::fill (instance.Output (ch), instance.Output (ch) + instance.MaxBlock(), 7.0f);
    }

    AaxLibrary library { VORNIX_AAX_FIXTURE };
};

TEST_F (FixtureHost, ReadsTheLibrarysDescription)
{
    ASSERT_EQ (library.RegisterResult(), ACF_OK);
    const AAX_SCollectionRecord& description = library.Description();
    EXPECT_EQ (description.manufacturerName, "Vornix tests");
    EXPECT_EQ (description.packageNames, std::vector<std::string> { "Fixture" });
    EXPECT_EQ (description.packageVersion, 3u);

    ASSERT_EQ (description.effects.size(), 1u);
    EXPECT_EQ (effect().effectID, "org.vornix.test.fixture");
    EXPECT_EQ (effect().names, std::vector<std::string> { "Fixture" });
    EXPECT_EQ (effect().categories, std::vector<uint32_t> { 2048 });
    ASSERT_EQ (effect().procPtrs.size(), 2u);
    // The factory is asked by class ID, so two objects with one ID could not be told apart.
    EXPECT_NE (effect().procPtrs[0].classID, effect().procPtrs[1].classID);

    ASSERT_EQ (effect().components.size(), 1u);
    const AAX_SComponentRecord& component = effect().components[0];
    EXPECT_EQ (component.fields.size(), 10u);
    ASSERT_EQ (component.auxOutputStems.size(), 1u);
    EXPECT_EQ (component.auxOutputStems[0].name, "Stem");
    ASSERT_EQ (component.processProcs.size(), 1u);
    // The extra parentheses around the pair keep its commas from splitting the macro's arguments.
    EXPECT_EQ (component.processProcs[0].properties.front(),
               (std::pair<AAX_EProperty, AAX_CPropertyValue> { AAX_eProperty_ManufacturerID, static_cast<int32_t> (AAX_FourCC ("Vrnx")) }));
}

TEST_F (FixtureHost, MakesAnInstanceWithItsParameters)
{
    HostInstance instance (library, effect());
    AAX_IEffectParameters& parameters = instance.Parameters();

    EXPECT_EQ (instance.ParameterIDs(), (std::vector<std::string> { "gain", "mute", "fixed", "boom" }));

    AAX_CString text;
    int32_t steps = 0;
    // These variables start with something other than the expected answers, so a call that reports
    // success but writes nothing is noticed.
    AAX_EParameterType type = AAX_eParameterType_Continuous;
    bool automatable = true;

    EXPECT_EQ (parameters.GetParameterName ("mute", &text), AAX_SUCCESS);
    EXPECT_EQ (text.StdString(), "Mute");
    EXPECT_EQ (parameters.GetParameterValueString ("gain", &text), AAX_SUCCESS);
    // The text shows the gain factor, while ParameterValue gives the normalized value. The factor
    // is twice the normalized value: 0.5 reads as 1.00, and the render tests rely on the same
    // relation.
    EXPECT_EQ (text.StdString(), "1.00");
    EXPECT_DOUBLE_EQ (instance.ParameterValue ("gain"), 0.5);
    EXPECT_EQ (parameters.GetParameterNumberOfSteps ("gain", &steps), AAX_SUCCESS);
    EXPECT_EQ (steps, 50);
    EXPECT_EQ (parameters.GetParameterType ("mute", &type), AAX_SUCCESS);
    EXPECT_EQ (type, AAX_eParameterType_Discrete);
    EXPECT_EQ (parameters.GetParameterIsAutomatable ("fixed", &automatable), AAX_SUCCESS);
    EXPECT_FALSE (automatable);
    EXPECT_EQ (parameters.GetParameterName ("none", &text), AAX_ERROR_INVALID_PARAMETER_ID);
    // ParameterValue has no error code to return, so an unknown ID shows as NaN, which has to be
    // tested with isnan because it equals nothing.
    EXPECT_TRUE (std::isnan (instance.ParameterValue ("none")));

    EXPECT_EQ (instance.NumInputs(), 2);
    EXPECT_EQ (instance.NumOutputs(), 4) << "the main pair and the stem's pair";
}

TEST_F (FixtureHost, RendersWithTheValuesItsPortsCarry)
{
    HostInstance instance (library, effect());
    fill (instance, 64);

    ASSERT_TRUE (instance.Render (64));
    for (int i = 0; i < 64; ++i)
    {
        // The gain still has its default, a factor of 1, so the main pair must repeat the input.
        // Outputs 2 and 3 are the stem's pair.
        EXPECT_FLOAT_EQ (instance.Output (0)[i], instance.Input (0)[i]);
        EXPECT_FLOAT_EQ (instance.Output (1)[i], instance.Input (1)[i]);
        EXPECT_FLOAT_EQ (instance.Output (3)[i], kFixtureStemLevel);
    }
    EXPECT_FLOAT_EQ (instance.Output (0)[64], 7.0f) << "nothing is written behind the block";

    EXPECT_EQ (instance.SetParameter ("gain", 0.25), AAX_SUCCESS);
    ASSERT_TRUE (instance.Render (64));
    // Normalized 0.25 is a factor of 0.5. The inputs still hold the ramp from the one fill, so
    // sample 10 of channel 1 goes from 0.22 to 0.11.
    EXPECT_FLOAT_EQ (instance.Output (1)[10], 0.5f * instance.Input (1)[10]);

    instance.SetParameter ("mute", 1.0);
    ASSERT_TRUE (instance.Render (64));
    EXPECT_FLOAT_EQ (instance.Output (0)[10], 0.0f);

    // An empty block and one longer than MaxBlock() are refused before the plug-in is called: the
    // probe still counts just the three good renders.
    EXPECT_FALSE (instance.Render (0));
    EXPECT_FALSE (instance.Render (instance.MaxBlock() + 1));
    EXPECT_EQ (probe (instance).renderCalls, 3);
}

TEST_F (FixtureHost, HandsTheBlockItsMidiAndTheTransport)
{
    HostInstance instance (library, effect(), 48000.0f, 256);
    HostTransport& transport = instance.Transport();
    transport.tempo = 93.5;
    transport.meterNumerator = 7;
    transport.meterDenominator = 8;
    transport.playing = true;
    transport.tickPosition = 3 * HostTransport::kTicksPerQuarter;
    // This position needs more than 32 bits, so a narrowing anywhere on its way to the plug-in
    // would change it.
    transport.samplePosition = 123456789012LL;

    AAX_CMidiPacket noteOn, noteOff, control;
    noteOn.mTimestamp = 0, noteOn.mLength = 3, noteOn.mData[0] = 0x90, noteOn.mData[1] = 60, noteOn.mData[2] = 100;
    control.mTimestamp = 5, control.mLength = 3, control.mData[0] = 0xB2, control.mData[1] = 7, control.mData[2] = 64, control.mIsImmediate = true;
    noteOff.mTimestamp = 200, noteOff.mLength = 3, noteOff.mData[0] = 0x80, noteOff.mData[1] = 60;

    HostMidiNode* input = instance.MidiNode (AAX_eMIDINodeType_LocalInput);
    HostMidiNode* output = instance.MidiNode (AAX_eMIDINodeType_LocalOutput);
    ASSERT_NE (input, nullptr);
    ASSERT_NE (output, nullptr);
    // The packets have to be on the input node before the render call that is to deliver them.
    input->SetPackets ({ noteOn, control, noteOff });
    fill (instance, 256);
    ASSERT_TRUE (instance.Render (256));

    // The fixture sends what it receives on to its output node, so the posted packets check the
    // way in and the way out together, their order included.
    ASSERT_EQ (output->Posted().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
    {
        const AAX_CMidiPacket& sent = (i == 0 ? noteOn : i == 1 ? control : noteOff);
        EXPECT_EQ (output->Posted()[i].mTimestamp, sent.mTimestamp);
        EXPECT_EQ (output->Posted()[i].mLength, sent.mLength);
        EXPECT_EQ (output->Posted()[i].mData[0], sent.mData[0]);
        EXPECT_EQ (output->Posted()[i].mIsImmediate, sent.mIsImmediate);
    }

    const FixtureProbe& seen = probe (instance);
    EXPECT_EQ (seen.blockLength, 256);
    EXPECT_FLOAT_EQ (seen.sampleRate, 48000.0f);
    EXPECT_DOUBLE_EQ (seen.tempo, 93.5);
    EXPECT_EQ (seen.meterNumerator, 7);
    EXPECT_EQ (seen.meterDenominator, 8);
    EXPECT_EQ (seen.playing, 1);
    EXPECT_EQ (seen.tickPosition, 3 * HostTransport::kTicksPerQuarter);
    EXPECT_EQ (seen.samplePosition, 123456789012LL);

    // The packets belonged to that block only.
    ASSERT_TRUE (instance.Render (32));
    EXPECT_TRUE (output->Posted().empty());
    // The probe counts over both renders, so 3 instead of 6 shows that the second block was handed
    // no packets.
    EXPECT_EQ (probe (instance).midiPacketsSeen, 3);
}

TEST_F (FixtureHost, RendersSeveralInstancesInOneCallInTheOrderGiven)
{
    HostInstance first (library, effect()), second (library, effect());
    second.SetParameter ("gain", 1.0);
    fill (first, 16);
    fill (second, 16);

    // The instances are given in the reverse of the order they were made in, so that an order
    // taken from their creation would fail the check below.
    ASSERT_TRUE (HostInstance::RenderTogether ({ &second, &first }, 16));

    EXPECT_EQ (probe (second).renderOrder + 1, probe (first).renderOrder);
    EXPECT_FLOAT_EQ (first.Output (0)[3], first.Input (0)[3]);
    // Normalized 1.0 is a factor of 2, while the first instance keeps its default factor of 1.
    // Values shared between the two would break one of these checks.
    EXPECT_FLOAT_EQ (second.Output (0)[3], 2.0f * second.Input (0)[3]) << "each instance has its own values";
}

TEST_F (FixtureHost, ThePluginsOwnChangesGoThroughTheHostsAutomation)
{
    HostInstance instance (library, effect());
    HostViewContainer view;
    AAX_IEffectGUI* gui = instance.OpenGUI (view);
    ASSERT_NE (gui, nullptr);

    gui->TimerWakeup();
    EXPECT_DOUBLE_EQ (instance.ParameterValue ("gain"), 0.5) << "a request sets nothing by itself";

    // Requests wait with the host until they are delivered, and the delivery is what moves the
    // gain from 0.5 to 0.25. The set has to lie between the touch and the release.
    const auto requests = instance.DeliverAutomation();
    ASSERT_EQ (requests.size(), 3u);
    EXPECT_EQ (requests[0].kind, HostController::Request::Touch);
    EXPECT_EQ (requests[1].kind, HostController::Request::SetValue);
    EXPECT_EQ (requests[1].parameter, "gain");
    EXPECT_EQ (requests[2].kind, HostController::Request::Release);
    EXPECT_DOUBLE_EQ (instance.ParameterValue ("gain"), 0.25);
}

TEST_F (FixtureHost, SavesAndRestoresItsChunks)
{
    HostInstance instance (library, effect());
    instance.SetParameter ("gain", 0.75);
    const auto saved = instance.SaveChunks();

    ASSERT_EQ (saved.size(), 2u);
    EXPECT_EQ (saved[0].id, kAAX_ParameterChunkID);
    EXPECT_EQ (saved[0].result, AAX_SUCCESS);
    EXPECT_EQ (saved[1].id, AAX_FourCC ("FXst"));
    const std::vector<char> state = saved[1].Data();
    EXPECT_EQ (std::string (state.begin(), state.end()), "fixture state");

    HostInstance restored (library, effect());
    EXPECT_EQ (restored.RestoreChunk (saved[0]), AAX_SUCCESS);
    // A request sets nothing until it is delivered, so any that the restore made are delivered
    // before the value is read.
    restored.DeliverAutomation();
    EXPECT_DOUBLE_EQ (restored.ParameterValue ("gain"), 0.75);

    // A plug-in that claims more data than the host made room for is refused.
    HostInstance::Chunk tooLong = saved[1];
    // Cutting the copy down to its header keeps the chunk's identity and drops the 13 bytes of the
    // old state; the new text then takes their place.
    tooLong.bytes.resize (kAAX_ChunkHeaderSize);
    const std::string text = "too long";
    tooLong.bytes.insert (tooLong.bytes.end(), text.begin(), text.end());
    EXPECT_EQ (restored.RestoreChunk (tooLong), AAX_SUCCESS);
    const auto refused = restored.SaveChunks();
    // The restore itself succeeds, and the fixture's claim shows at the next save: that chunk
    // carries the error and no bytes.
    EXPECT_EQ (refused[1].result, AAX_ERROR_INVALID_ARGUMENT);
    EXPECT_TRUE (refused[1].bytes.empty());
}

TEST_F (FixtureHost, AttachesAndTakesAwayTheView)
{
    HostInstance instance (library, effect());
    HostViewContainer view;
    AAX_IEffectGUI* gui = instance.OpenGUI (view);
    ASSERT_NE (gui, nullptr);

    ASSERT_EQ (view.sizes.size(), 1u);
    EXPECT_FLOAT_EQ (view.sizes[0].horz, 400.0f);
    EXPECT_FLOAT_EQ (view.sizes[0].vert, 300.0f);

    AAX_Point size;
    // The view was sized to 400 by 300 while the GUI reports a width of 640, so neither check can
    // pass on the other's value.
    EXPECT_EQ (gui->GetViewSize (&size), AAX_SUCCESS);
    EXPECT_FLOAT_EQ (size.horz, 640.0f);

    instance.CloseGUI();
    // The GUI object outlives its view, so this pointer may still be used after CloseGUI.
    gui->TimerWakeup();
    EXPECT_TRUE (instance.DeliverAutomation().empty()) << "no view, no control moves";

    EXPECT_EQ (instance.OpenGUI (view), gui) << "the GUI object stays for another view";
    EXPECT_EQ (view.sizes.size(), 2u);
}

TEST_F (FixtureHost, NoExceptionOfThePluginReachesTheHost)
{
    HostInstance instance (library, effect());
    EXPECT_EQ (instance.SetParameter ("boom", 0.5), AAX_ERROR_UNHANDLED_EXCEPTION);

    fill (instance, kFixtureThrowingBlock);
    // The fixture throws at this block length, yet the render call still returns true. The failure
    // shows in the outputs, which keep the marker.
    EXPECT_TRUE (instance.Render (kFixtureThrowingBlock));
    EXPECT_FLOAT_EQ (instance.Output (0)[0], 7.0f);
}

TEST_F (FixtureHost, TheLibraryCanBeUnloadedOnceEveryObjectIsReleased)
{
    {
        // The inner scope ends the instance before the second question. Its GUI is not closed by
        // hand, so the instance's end has to release that object too.
        HostInstance instance (library, effect());
        HostViewContainer view;
        instance.OpenGUI (view);
        EXPECT_FALSE (library.CanUnloadNow());
    }

    EXPECT_TRUE (library.CanUnloadNow());
}

TEST_F (FixtureHost, AnUnknownClassHasNoFactory)
{
    auto getClassFactory = reinterpret_cast<ACFGetClassFactoryProc> (library.EntryPoint ("ACFGetClassFactory"));
    auto registerComponent = reinterpret_cast<ACFRegisterComponentProc> (library.EntryPoint ("ACFRegisterComponent"));
    const acfCLSID unknown = AAX_MakeClassID (5, kAAX_ProcPtrID_Create_EffectParameters);
    // The pointer starts out non-null, so the null check below proves that the failed call cleared
    // it.
    void* factory = reinterpret_cast<void*> (1);
    IACFUnknown* component = nullptr;

    EXPECT_EQ (getClassFactory (nullptr, &unknown, &IID_IACFClassFactory, &factory), ACF_E_CLASSNOTREG);
    EXPECT_EQ (factory, nullptr);
    EXPECT_EQ (getClassFactory (nullptr, nullptr, &IID_IACFClassFactory, &factory), ACF_E_INVALIDARG);
    // The library answers ACF_FALSE at index 0 already: it has no component to register this way.
    EXPECT_EQ (registerComponent (nullptr, 0, &component), ACF_FALSE);
}

TEST (AaxHost, ADescriptionThatThrowsIsAnErrorNotACrash)
{
    AaxLibrary library (VORNIX_AAX_THROWING_FIXTURE);
    // The constructor does not throw here: the library loads, and the failure of its description
    // is kept as the result, with no effects recorded.
    EXPECT_EQ (library.RegisterResult(), ACF_E_UNEXPECTED);
    EXPECT_TRUE (library.Description().effects.empty());
}

TEST (AaxHost, RefusesAFileThatIsNoAaxLibrary)
{
    EXPECT_THROW (AaxLibrary ("/nonexistent/library.aaxplugin"), std::runtime_error);
    // The maths library does load, so this reaches the check for the entry points, while the path
    // above fails at the loading itself.
    EXPECT_THROW (AaxLibrary ("libm.so.6"), std::runtime_error) << "a library without the entry points";
}

} // namespace
