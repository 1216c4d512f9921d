/*
 * Renders a block for each instance between two pointers supplied by the host. An instance goes
 * through the bypass test, then the private data that leads to its parameters object, then
 * EnterRender, which keeps the plug-in from running during a state restore. The fake host fills
 * the main channels, and the auxiliary ones are cleared here.
 */
#include "AlgorithmProcess.h"

#include "AlgorithmContext.h"
#include "Log.h"
#include "Ponteva_Parameters.h"

#include <algorithm>
#include <cstring>

using namespace Quarvel;

namespace {

// Silences the channels from "from" up to but not including "to"; a channel without a buffer is
// skipped.
void clearChannels (float* const* channels, int from, int to, int32_t samples) noexcept
{
    for (int channel = from; channel < to; ++channel)
        if (channels[channel] != nullptr)
            std::fill_n (channels[channel], samples, 0.0f);
}

void bypass (const Ponteva_AlgorithmContext& context, int32_t samples) noexcept
{
    for (int channel = 0; channel < kMainOutputChannels; ++channel)
    {
        float* out = context.audioOutput[channel];
        const float* in = context.audioInput != nullptr ? context.audioInput[channel] : nullptr;

        if (out == nullptr)
            continue;

        // A missing input gives silence. When both pointers are equal the audio is already in
        // place, and memmove also copes with buffers that partly overlap.
        if (in == nullptr)
            std::fill_n (out, samples, 0.0f);
        else if (in != out)
            std::memmove (out, in, static_cast<size_t> (samples) * sizeof (float));
    }
}

/** Leaves the instance's render when the block is done, however it ends. */
struct RenderEntry
{
    Ponteva_Parameters& instance;
    ~RenderEntry() { instance.LeaveRender(); }
};

void render (Ponteva_AlgorithmContext& context)
{
    const int32_t samples = context.bufferLength != nullptr ? *context.bufferLength : 0;

    if (samples <= 0 || context.audioOutput == nullptr)
        return;

    // Bypass is handled before the private data is looked at, so it passes audio through even for
    // an instance that has no plug-in.
    if (context.bypass != nullptr && *context.bypass != 0)
    {
        bypass (context, samples);
        clearChannels (context.audioOutput, kMainOutputChannels, kOutputChannels, samples);
        return;
    }

    if (context.privateData == nullptr)
        return;

    Ponteva_Parameters* instance = *context.privateData;

    if (instance == nullptr || ! instance->EnterRender())
    {
        // A failed EnterRender has already withdrawn its own mark, so this path returns without
        // LeaveRender.
        clearChannels (context.audioOutput, 0, kOutputChannels, samples);
        return;
    }

    // Created only after EnterRender succeeded, so each successful entry is matched by one
    // LeaveRender, also when Process throws. Without that match a later restore would wait
    // forever.
    const RenderEntry entry { *instance };

    if (IFakeHost* host = instance->GetFakeHost())
    {
        host->Process (&context);
        clearChannels (context.audioOutput, kMainOutputChannels, kOutputChannels, samples);
    }
}

} // namespace

void Ponteva_AlgorithmProcessFunction (void* const instancesBegin[], const void* instancesEnd)
{
    try
    {
        for (void* const* at = instancesBegin; at != instancesEnd; ++at)
            if (*at != nullptr)
                render (*static_cast<Ponteva_AlgorithmContext*> (*at));
    }
    catch (const CException& e)
    {
        Logger().Log ("process", LogLevel::Error, "Exception in Process - ", e.what());
    }
}
