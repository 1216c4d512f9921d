// The adapter's parameters object and render callback over a scripted plug-in: parameter
// mirroring and its road in both directions, the product chunk with its sizes, and what the
// render thread does during a state restore.

#include "AlgorithmProcess.h"
#include "Configuration.h"
#include "ScriptedFakeHost.h"
#include "Vst2TestSupport.h"

#include "support/WaitUntil.h"

#include <AAX_CString.h>
#include <AAX_SPlugInChunk.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <limits>
#include <thread>

using namespace Quarvel;
using namespace vornix::test;

namespace {

// The scripted plug-in that the tests here start from. Its values 0.25, 0.5 and 1.0 are exact in
// binary, so they survive the step from float to double and can be compared with plain equality.
ScriptedFakeHost::Script threeParameters()
{
    ScriptedFakeHost::Script script;
    script.parameters = { { "Cutoff", 0.25f }, { "Resonance", 0.5f }, { "Volume", 1.0f } };
    // The 300 bytes fix the sizes used below: with the allowance of 58, the product chunk takes
    // 358.
    script.state.assign (300, 'v');
    return script;
}

/** A chunk as a host hands it over: the header and room for that many data bytes. */
struct ChunkBuffer
{
    // A negative room is clamped to 0 for the allocation, since converted to size_t it would ask
    // for an enormous vector; fSize still takes the number as given. The fill marks data bytes
    // that nobody has written.
    explicit ChunkBuffer (int32_t room, char fill = '\xAA') : bytes (kAAX_ChunkHeaderSize + static_cast<size_t> (std::max (room, 0)), fill)
    {
        chunk().fSize = room;
    }

    // A view of the vector's front, with the data bytes directly behind the header. It holds only
    // while bytes is neither resized nor destroyed.
    AAX_SPlugInChunk& chunk() { return *reinterpret_cast<AAX_SPlugInChunk*> (bytes.data()); }
    const char* data() const { return bytes.data() + kAAX_ChunkHeaderSize; }

    std::vector<char> bytes;
};

TEST (PontevaParameters, MirrorsThePluginsParametersBesideTheMasterBypass)
{
    // MakeParameters points this at the scripted plug-in behind the new parameters object. The
    // tests use it to see which calls got through and to change what the plug-in holds.
    ScriptedFakeHost* host = nullptr;
    auto parameters = MakeParameters (threeParameters(), host);
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (host->created, 1);
    EXPECT_EQ (host->setUp, 1) << "processing is prepared once the parameters stand";

    int32_t count = 0;
    parameters->GetNumberOfParameters (&count);
    ASSERT_EQ (count, 4);

    struct Expected
    {
        const char* id;
        const char* name;
        double value;
        int32_t steps;
        AAX_EParameterType type;
        const char* text;
    };

    // The bypass takes index 0, so the plug-in's parameter n stands at index n + 1 while its id
    // stays the text of n: "Volume" is index 3 with id "2".
    const Expected expected[] = {
        { "MasterBypassID", "Master Bypass", 0.0, 2, AAX_eParameterType_Discrete, "bypass" },
        { "0", "Cutoff", 0.25, 50, AAX_eParameterType_Continuous, "0.25" },
        { "1", "Resonance", 0.5, 50, AAX_eParameterType_Continuous, "0.50" },
        { "2", "Volume", 1.0, 50, AAX_eParameterType_Continuous, "1.00" },
    };

    for (int32_t i = 0; i < count; ++i)
    {
        const Expected& e = expected[i];
        AAX_CString id, name, text;
        // -1 lies outside the normalized range, so a getter that leaves its result unwritten
        // cannot match an expected value.
        double value = -1.0, defaultValue = -1.0;
        int32_t steps = 0;
        AAX_EParameterType type {};
        bool automatable = false;

        parameters->GetParameterIDFromIndex (i, &id);
        // Only the id is looked up by index; the getters that follow go by that id, so this check
        // ties the order to the rest.
        EXPECT_EQ (id.StdString(), e.id);
        parameters->GetParameterName (e.id, &name);
        parameters->GetParameterNormalizedValue (e.id, &value);
        parameters->GetParameterDefaultNormalizedValue (e.id, &defaultValue);
        parameters->GetParameterNumberOfSteps (e.id, &steps);
        parameters->GetParameterType (e.id, &type);
        parameters->GetParameterIsAutomatable (e.id, &automatable);
        parameters->GetParameterValueString (e.id, &text);

        EXPECT_EQ (name.StdString(), e.name) << e.id;
        EXPECT_EQ (value, e.value) << e.id;
        // The default is the value the plug-in held when the instance was made, not a fixed
        // number: "Resonance" has the default 0.5.
        EXPECT_EQ (defaultValue, e.value) << e.id;
        EXPECT_EQ (steps, e.steps) << e.id;
        EXPECT_EQ (type, e.type) << e.id;
        EXPECT_TRUE (automatable) << e.id;
        EXPECT_EQ (text.StdString(), e.text) << e.id;
    }

    parameters->UpdateParameterNormalizedValue ("MasterBypassID", 1.0, AAX_eUpdateSource_Parameter);
    AAX_CString text;
    parameters->GetParameterValueString ("MasterBypassID", &text);
    EXPECT_EQ (text.StdString(), "on");
}

// A change goes to the plug-in when its id is exactly the decimal text of one of the plug-in's
// indices and its value differs from what the plug-in holds at that moment.
TEST (PontevaParameters, SendsTheHostsChangeOnlyForAParameterIdWithANewValue)
{
    struct Case
    {
        const char* id;
        double value;
        bool sent;
    };

    const Case cases[] = {
        { "1", 0.75, true },            // a new value
        { "1", 0.5, false },            // what the plug-in holds: its own automation coming back
        { "0", 0.0, true },             // back to nothing
        { "MasterBypassID", 1.0, false },
        { "abc", 0.3, false },          // no index at all
        { "1x", 0.3, false },           // an index with something after it
        { "01", 0.3, false },           // not an id of this instance
        { "-1", 0.3, false },
        { " 1", 0.3, false },
        { "3", 0.3, false },            // beyond the plug-in's parameters
        { "", 0.3, false },
        { nullptr, 0.3, false },
    };

    for (const Case& c : cases)
    {
        // Each case has an instance of its own, so the list of changes holds nothing from an
        // earlier case, and the values compared against are the scripted ones.
        ScriptedFakeHost* host = nullptr;
        auto parameters = MakeParameters (threeParameters(), host);
        ASSERT_NE (host, nullptr);

        parameters->UpdateParameterNormalizedValue (c.id, c.value, AAX_eUpdateSource_Parameter);

        // A std::string must not be built from a null pointer, so the null id gets a label of its
        // own.
        const std::string label = c.id != nullptr ? std::string ("\"") + c.id + "\"" : "null";
        if (c.sent)
        {
            ASSERT_EQ (host->changes.size(), 1u) << label;
            // The recorded change carries a numeric index; turned back into text it has to give
            // the id that was sent.
            EXPECT_EQ (std::to_string (host->changes[0].first), c.id);
            EXPECT_EQ (host->changes[0].second, c.value) << label;
        }
        else
        {
            EXPECT_TRUE (host->changes.empty()) << label;
        }
    }
}

TEST (PontevaParameters, ThePluginsAutomationSetsTheAaxParameterWithoutAnEcho)
{
    ScriptedFakeHost* host = nullptr;
    auto parameters = MakeParameters (threeParameters(), host);
    ASSERT_NE (host, nullptr);

    // The plug-in moved its parameter and reports it; without a host automation the kit sets
    // the AAX parameter at once, and the value reaching the parameters object is the one the
    // plug-in holds.
    host->script.parameters[2].second = 0.125f;
    // The plug-in's value was moved first, and that order matters: 0.125 now equals what it holds
    // and is not sent on. Against the scripted 1.0 it would count as a new value and be sent.
    EXPECT_EQ (parameters->SetParameterNormalizedValue ("2", 0.125), AAX_SUCCESS);

    double value = 0.0;
    parameters->GetParameterNormalizedValue ("2", &value);
    EXPECT_EQ (value, 0.125);
    EXPECT_TRUE (host->changes.empty());
}

TEST (PontevaParameters, ThePrivateDataFieldHoldsAPointerToTheInstance)
{
    ScriptedFakeHost* host = nullptr;
    auto parameters = MakeParameters (threeParameters(), host);

    // Eight bytes more than a pointer needs, filled with a pattern, so that clearing the rest of
    // the field shows.
    std::vector<char> block (sizeof (void*) + 8, '\x55');
    ASSERT_EQ (parameters->ResetFieldData (kField_PrivateData, block.data(), static_cast<uint32_t> (block.size())), AAX_SUCCESS);

    Ponteva_Parameters* written = nullptr;
    // Copied bytewise because the block is a plain char buffer, not a pointer object that could be
    // read through a cast.
    std::memcpy (&written, block.data(), sizeof (written));
    EXPECT_EQ (written, parameters.get());
    EXPECT_EQ (std::count (block.begin() + sizeof (void*), block.end(), '\0'), 8);

    // A block too small for a pointer is cleared and refused, never written past its end.
    std::vector<char> small (sizeof (void*) / 2 + 1, '\x55');
    // With 8-byte pointers the block has 5 bytes: not empty, yet too short for the address.
    EXPECT_EQ (parameters->ResetFieldData (kField_PrivateData, small.data(), static_cast<uint32_t> (small.size())),
               AAX_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ (std::count (small.begin(), small.end(), '\0'), static_cast<long> (small.size()));
}

TEST (PontevaParameters, TheProductChunkFollowsTheKitsWithTheAllowanceZeroed)
{
    ScriptedFakeHost* host = nullptr;
    auto parameters = MakeParameters (threeParameters(), host);

    int32_t count = 0;
    parameters->GetNumberOfChunks (&count);
    ASSERT_EQ (count, 2);

    AAX_CTypeID id = 0;
    EXPECT_EQ (parameters->GetChunkIDFromIndex (0, &id), AAX_SUCCESS);
    EXPECT_EQ (id, kAAX_ParameterChunkID);
    EXPECT_EQ (parameters->GetChunkIDFromIndex (1, &id), AAX_SUCCESS);
    EXPECT_EQ (id, cWrapper_ProductID);
    // Index 2 is one past the last of the two chunks.
    EXPECT_EQ (parameters->GetChunkIDFromIndex (2, &id), AAX_ERROR_INVALID_CHUNK_INDEX);

    uint32_t size = 0;
    ASSERT_EQ (parameters->GetChunkSize (cWrapper_ProductID, &size), AAX_SUCCESS);
    EXPECT_EQ (size, 300u + 58u);

    // The buffer starts out filled with 0xAA, so the zeros expected after the state can only come
    // from GetChunk.
    ChunkBuffer buffer (static_cast<int32_t> (size));
    ASSERT_EQ (parameters->GetChunk (cWrapper_ProductID, &buffer.chunk()), AAX_SUCCESS);
    // The size written back counts state and allowance together, 300 + 58, and SetChunk expects
    // the same total.
    EXPECT_EQ (buffer.chunk().fSize, 358);
    EXPECT_EQ (std::string (buffer.data(), 300), std::string (300, 'v'));
    EXPECT_EQ (std::string (buffer.data() + 300, 58), std::string (58, '\0')) << "the allowance is written, as zeros";

    // The state is changed before the restore; otherwise the bytes expected afterwards would be
    // there even if SetChunk did nothing.
    host->script.state.assign (300, 'w');
    // Of the 358 bytes, the last 58 are taken off as the allowance and the first 300 reach the
    // plug-in.
    ASSERT_EQ (parameters->SetChunk (cWrapper_ProductID, &buffer.chunk()), AAX_SUCCESS);
    EXPECT_EQ (host->script.state, std::vector<char> (300, 'v')) << "the plug-in gets its own bytes back, no more";
    EXPECT_FALSE (parameters->IsBusy());
}

TEST (PontevaParameters, RefusesChunkSizesThatDoNotHoldTheState)
{
    ScriptedFakeHost* host = nullptr;
    auto parameters = MakeParameters (threeParameters(), host);

    // Less room than the state needs: nothing is written, not even into the room there is.
    for (int32_t room : { 357, 58, 0, -1, -1000 })
    {
        // The buffer really has the room it claims, or none for a negative claim. 357 is one byte
        // short of the whole chunk, and 58 would hold the allowance but no state.
        ChunkBuffer buffer (std::max (room, 0));
        buffer.chunk().fSize = room;
        EXPECT_EQ (parameters->GetChunk (cWrapper_ProductID, &buffer.chunk()), AAX_ERROR_INVALID_ARGUMENT) << room;
        EXPECT_EQ (std::count (buffer.bytes.begin() + kAAX_ChunkHeaderSize, buffer.bytes.end(), '\xAA'), std::max (room, 0)) << room;
    }

    // Fewer bytes than the allowance, or a negative count: the plug-in is never handed them.
    for (int32_t size : { 57, 1, 0, -1, -58, std::numeric_limits<int32_t>::min() })
    {
        // No data bytes stand behind the header, so the refusal has to come from fSize alone. The
        // smallest int32_t is among the sizes because taking 58 from it would overflow 32 bits.
        ChunkBuffer buffer (0);
        buffer.chunk().fSize = size;
        EXPECT_EQ (parameters->SetChunk (cWrapper_ProductID, &buffer.chunk()), AAX_ERROR_MALFORMED_CHUNK) << size;
        EXPECT_FALSE (parameters->IsBusy()) << size;
    }
    EXPECT_EQ (host->restored, 0);
    EXPECT_EQ (host->script.state, std::vector<char> (300, 'v'));

    EXPECT_EQ (parameters->GetChunk (cWrapper_ProductID, nullptr), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ (parameters->SetChunk (cWrapper_ProductID, nullptr), AAX_ERROR_NULL_OBJECT);

    // Another id goes to the kit, which knows only its own.
    ChunkBuffer other (16);
    EXPECT_EQ (parameters->SetChunk (AAX_FourCC ("othr"), &other.chunk()), AAX_ERROR_INVALID_CHUNK_ID);
    EXPECT_FALSE (parameters->IsBusy()) << "a chunk of the kit leaves the busy flag cleared too";
}

TEST (PontevaParameters, ARefusedPluginLeavesAnInstanceWithTheBypassOnly)
{
    struct Case
    {
        const char* vendor;
        int32_t uniqueID;
        bool accepted;
    };

    // The vendor matches in either capitalization, and a unique ID of 0 is accepted. A matching
    // vendor does not make up for a different nonzero ID, as the last case shows.
    const Case cases[] = {
        { "QUARVEL", static_cast<int32_t> (cWrapper_ProductID), true },
        { "Quarvel", 0, true },
        { "Elsewhere", 0, false },
        { "", 0, false },
        { "Quarvel", 1333029986, false },
    };

    for (const Case& c : cases)
    {
        ScriptedFakeHost::Script script = threeParameters();
        script.vendor = c.vendor;
        script.uniqueID = c.uniqueID;
        ScriptedFakeHost* host = nullptr;
        auto parameters = MakeParameters (script, host);

        int32_t count = 0;
        parameters->GetNumberOfParameters (&count);
        // A refusal still yields a usable parameters object: the bypass remains, and only the
        // plug-in's three parameters are absent.
        EXPECT_EQ (count, c.accepted ? 4 : 1) << c.vendor << " " << c.uniqueID;
        EXPECT_EQ (parameters->GetFakeHost() != nullptr, c.accepted) << c.vendor;

        if (! c.accepted)
        {
            // Starts at 7 so that the 0 below must have been written by the call, which succeeds
            // even without a plug-in.
            uint32_t size = 7;
            EXPECT_EQ (parameters->GetChunkSize (cWrapper_ProductID, &size), AAX_SUCCESS);
            EXPECT_EQ (size, 0u) << "the chunk of an instance without plug-in is empty";
        }
    }
}

//==============================================================================
// The render callback

void renderOne (FullContext& block)
{
    // The callback takes a range of context pointers, from the first to one past the last, so a
    // single block needs an array of one.
    void* instances[] = { &block.context };
    Ponteva_AlgorithmProcessFunction (instances, instances + 1);
}

TEST (PontevaRender, BypassPassesTheInputAndClearsTheStems)
{
    ScriptedFakeHost* host = nullptr;
    auto parameters = MakeParameters (threeParameters(), host);
    FullContext block;
    block.instance = parameters.get();
    block.bypass = 1;
    // 9 is neither an input sample nor silence, so a channel the callback leaves alone is
    // recognized.
    block.FillOutputs (9.0f);
    for (int i = 0; i < block.length; ++i)
    {
        // The two inputs differ in sign and slope, so exchanged channels would fail the comparison
        // from the second sample on.
        block.inputs[0][static_cast<size_t> (i)] = static_cast<float> (i) / 64.0f;
        block.inputs[1][static_cast<size_t> (i)] = -static_cast<float> (i) / 128.0f;
    }

    renderOne (block);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < block.length; ++i)
            ASSERT_EQ (block.outputs[static_cast<size_t> (channel)][static_cast<size_t> (i)],
                       block.inputs[static_cast<size_t> (channel)][static_cast<size_t> (i)]);
    // The check begins at channel 2, after the main pair.
    EXPECT_TRUE (block.OutputsHold (0.0f, 2));
    EXPECT_EQ (host->processed, 0) << "the plug-in is not called while bypassed";
}

TEST (PontevaRender, ThePluginRendersTheMainPairAndTheStemsAreSilent)
{
    ScriptedFakeHost* host = nullptr;
    auto parameters = MakeParameters (threeParameters(), host);
    FullContext block;
    block.instance = parameters.get();
    block.FillOutputs (9.0f);

    renderOne (block);
    EXPECT_EQ (host->processed, 1);
    EXPECT_TRUE (block.OutputsHold (ScriptedFakeHost::kSound, 0, 2));
    EXPECT_TRUE (block.OutputsHold (0.0f, 2));
}

// Three cases that must not be confused: a refused plug-in or a null private data pointer leaves
// the outputs untouched, while a private data block whose instance pointer is null has them
// cleared.
TEST (PontevaRender, AnInstanceWithoutPluginOrPrivateDataIsLeftAsGiven)
{
    ScriptedFakeHost::Script refused = threeParameters();
    refused.vendor = "Elsewhere";
    ScriptedFakeHost* host = nullptr;
    auto parameters = MakeParameters (refused, host);

    FullContext block;
    block.instance = parameters.get();
    block.FillOutputs (9.0f);
    renderOne (block);
    EXPECT_TRUE (block.OutputsHold (9.0f));

    // The context no longer points to any private data, although block.instance is still set.
    block.context.privateData = nullptr;
    renderOne (block);
    EXPECT_TRUE (block.OutputsHold (9.0f));

    // A private data block that holds no instance yet: silence.
    block.context.privateData = &block.instance;
    block.instance = nullptr;
    renderOne (block);
    EXPECT_TRUE (block.OutputsHold (0.0f));
}

TEST (PontevaRender, BlocksRenderedWhileAStateIsRestoredAreSilentAndNeverReachThePlugin)
{
    ScriptedFakeHost* host = nullptr;
    auto parameters = MakeParameters (threeParameters(), host);
    FullContext block;
    block.instance = parameters.get();

    ChunkBuffer buffer (358, '\0');
    // The first promise tells the test that the restore has reached the plug-in, the second holds
    // it there. Each can be fulfilled once, so the callback serves a single restore.
    std::promise<void> inRestore, restoreMayEnd;
    host->onSetState = [&] {
        inRestore.set_value();
        restoreMayEnd.get_future().wait();
    };

    // The launch policy is needed: a deferred call would not start before get(), and the wait on
    // the next line would never end.
    auto restore = std::async (std::launch::async, [&] { return parameters->SetChunk (cWrapper_ProductID, &buffer.chunk()); });
    inRestore.get_future().wait();

    for (int i = 0; i < 5; ++i)
    {
        block.FillOutputs (9.0f);
        renderOne (block);
        // The checks up to the release of the restore must not leave the test early: the future's
        // destructor would wait for a restore that nobody lets go.
        EXPECT_TRUE (block.OutputsHold (0.0f)) << "every channel is silent";
    }
    EXPECT_EQ (host->processed, 0);
    EXPECT_TRUE (parameters->IsBusy());

    restoreMayEnd.set_value();
    EXPECT_EQ (restore.get(), AAX_SUCCESS);
    EXPECT_FALSE (parameters->IsBusy());

    // With the busy flag cleared, the same context renders through the plug-in again, so the
    // silence ends with the restore.
    renderOne (block);
    EXPECT_EQ (host->processed, 1);
    EXPECT_TRUE (block.OutputsHold (ScriptedFakeHost::kSound, 0, 2));
}

TEST (PontevaRender, ARestoreWaitsForTheBlockInProgress)
{
    ScriptedFakeHost* host = nullptr;
    auto parameters = MakeParameters (threeParameters(), host);
    FullContext block;
    block.instance = parameters.get();

    std::promise<void> inBlock, blockMayEnd;
    std::atomic<bool> blockEnded { false };
    // Holds the render thread inside the plug-in's process call. blockEnded is set last, so a
    // restore that gets in before then still finds it false.
    host->onProcess = [&] {
        inBlock.set_value();
        blockMayEnd.get_future().wait();
        blockEnded = true;
    };
    std::atomic<bool> restoredDuringBlock { false };
    // Runs on the restoring thread when the state reaches the plug-in, and records whether the
    // block was still in progress at that moment.
    host->onSetState = [&] { restoredDuringBlock = ! blockEnded; };

    auto rendering = std::async (std::launch::async, [&] { renderOne (block); });
    // The block must be inside the plug-in before the restore starts, or the restore could finish
    // with nothing to wait for.
    inBlock.get_future().wait();

    ChunkBuffer buffer (358, '\0');
    auto restore = std::async (std::launch::async, [&] { return parameters->SetChunk (cWrapper_ProductID, &buffer.chunk()); });
    // Once the restore has begun (the instance is busy with it), it goes no further while the
    // block is in progress.
    const auto restored = [&] { return restore.wait_for (std::chrono::seconds (0)) == std::future_status::ready; };
    // Either outcome ends the wait: a restore that did not wait for the block may already have
    // cleared the busy flag, and the next check then reports it.
    EXPECT_TRUE (waitUntil ([&] { return parameters->IsBusy() || restored(); }, [] {})) << "the restore never began";
    EXPECT_FALSE (restored()) << "the restore waits for the block";

    blockMayEnd.set_value();
    rendering.get();
    EXPECT_EQ (restore.get(), AAX_SUCCESS);
    EXPECT_FALSE (restoredDuringBlock);
    EXPECT_EQ (host->restored, 1);
}

TEST (PontevaRender, TheAdaptersOwnExceptionEndsTheCallAndIsLogged)
{
    CapturedLog log ("process error\n");
    ScriptedFakeHost* first = nullptr;
    ScriptedFakeHost* second = nullptr;
    auto throwing = MakeParameters (threeParameters(), first);
    auto next = MakeParameters (threeParameters(), second);
    // Thrown from inside the plug-in's process call, so it passes through the callback's own
    // handling while the instance is marked as rendering.
    first->onProcess = [] { throw CException ("the plug-in lost its buffers"); };

    FullContext a, b;
    a.instance = throwing.get();
    b.instance = next.get();
    // The order counts: the throwing instance comes first, so the second shows whether the loop
    // went on after the exception.
    void* instances[] = { &a.context, &b.context };
    EXPECT_NO_THROW (Ponteva_AlgorithmProcessFunction (instances, instances + 2));
    EXPECT_EQ (second->processed, 0) << "the remaining instances of the call are not rendered";

    EXPECT_NE (log.text().find ("| process         | error  | Exception in Process - the plug-in lost its buffers\n"), std::string::npos);

    // The failed block left the instance: a restore does not wait for it for ever.
    first->onProcess = nullptr;
    ChunkBuffer buffer (358, '\0');
    // SetChunk waits for a block in progress, so if the exception had left that mark set, this
    // call would hang instead of returning.
    EXPECT_EQ (throwing->SetChunk (cWrapper_ProductID, &buffer.chunk()), AAX_SUCCESS);
}

} // namespace
