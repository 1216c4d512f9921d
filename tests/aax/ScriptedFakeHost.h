#pragma once

#include "AlgorithmContext.h"
#include "IFakeHost.h"
#include "Ponteva_Parameters.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vornix::test {

/** A fake host that plays a plug-in from a script, records what the parameters object asks
    of it, and lets a test act inside its processing and state restore. */
class ScriptedFakeHost : public Quarvel::IFakeHost
{
public:
    struct Script
    {
        std::string vendor = "Quarvel";
        int32_t uniqueID = 0;
        std::vector<std::pair<std::string, float>> parameters;
        std::vector<char> state;
    };

    ScriptedFakeHost (AAX_CEffectParameters* owner, Script plugin) : IFakeHost (owner), script (std::move (plugin)) {}

    int32_t CreateEffect() override { return ++created; }
    void SetupProcessing() override { ++setUp; }
    void Quit() override { ++quit; }
    std::string GetVendor() override { return script.vendor; }
    std::string GetVersion() override { return "V1.0"; }
    int32_t GetUniqueID() override { return script.uniqueID; }
    int32_t GetParameterCount() override { return static_cast<int32_t> (script.parameters.size()); }

    bool GetParameter (int32_t index, std::string& name, float& value) override
    {
        if (index < 0 || index >= GetParameterCount())
            return false;

        name = script.parameters[static_cast<size_t> (index)].first;
        value = script.parameters[static_cast<size_t> (index)].second;
        return true;
    }

    void Process (Ponteva_AlgorithmContext* context) override
    {
        ++processed;
        for (int channel = 0; channel < kMainOutputChannels; ++channel)
            std::fill_n (context->audioOutput[channel], *context->bufferLength, kSound);
        if (onProcess)
            onProcess();
    }

    void AddInputChangeForProcessing (int32_t index, double value) override
    {
        changes.emplace_back (index, value);
        script.parameters[static_cast<size_t> (index)].second = static_cast<float> (value);
    }

    void SetParamNormalized (int32_t, double) override {}
    void CloseEditor() override {}
    void CreateGUI (AAX_IViewContainer*) override {}
    void GetViewSize (float&, float&) override {}

    bool GetState (int32_t& size, void* destination) override
    {
        const auto needed = static_cast<int32_t> (script.state.size()) + kStateSizeAllowance;
        if (destination != nullptr)
        {
            if (needed > size)
            {
                size = needed;
                return false;
            }
            std::memcpy (destination, script.state.data(), script.state.size());
        }
        size = needed;
        return true;
    }

    bool SetState (int32_t size, const void* bytes) override
    {
        if (onSetState)
            onSetState();
        if (size < kStateSizeAllowance)
            return false;
        const auto* first = static_cast<const char*> (bytes);
        script.state.assign (first, first + (size - kStateSizeAllowance));
        ++restored;
        return true;
    }

    /** What the plug-in writes into its outputs. */
    static constexpr float kSound = 0.5f;

    Script script;
    int created = 0, setUp = 0, quit = 0, restored = 0;
    std::atomic<int> processed { 0 };
    std::vector<std::pair<int32_t, double>> changes;
    std::function<void()> onProcess, onSetState;
};

/** A parameters object as the host holds it: released, not deleted. */
struct ReleaseParameters
{
    void operator() (Ponteva_Parameters* parameters) const { parameters->Release(); }
};
using ParametersHandle = std::unique_ptr<Ponteva_Parameters, ReleaseParameters>;

/** A parameters object whose fake host plays the script, initialised as the host does it;
    host is set to the fake host it made (null when it was refused). */
inline ParametersHandle MakeParameters (ScriptedFakeHost::Script script, ScriptedFakeHost*& host)
{
    host = nullptr;
    ParametersHandle parameters (new Ponteva_Parameters ([&] (Ponteva_Parameters& owner) {
        auto made = std::make_unique<ScriptedFakeHost> (&owner, script);
        host = made.get();
        return made;
    }));

    if (parameters->GetFakeHost() == nullptr)
        host = nullptr;

    parameters->Initialize (nullptr, nullptr);
    return parameters;
}

/** One instance's algorithm context with every channel the effect declares. */
struct FullContext
{
    explicit FullContext (int maxBlock = 256)
        : inputs (kInputChannels, std::vector<float> (static_cast<size_t> (maxBlock))),
          outputs (kOutputChannels, std::vector<float> (static_cast<size_t> (maxBlock)))
    {
        for (size_t i = 0; i < inputs.size(); ++i)
            inputPointers.push_back (inputs[i].data());
        for (size_t i = 0; i < outputs.size(); ++i)
            outputPointers.push_back (outputs[i].data());

        context.bypass = &bypass;
        context.sampleRate = &sampleRate;
        context.audioInput = inputPointers.data();
        context.audioOutput = outputPointers.data();
        context.bufferLength = &length;
        context.privateData = &instance;
    }

    /** Every output sample set to the value, as a host may leave its buffers. */
    void FillOutputs (float value)
    {
        for (auto& channel : outputs)
            std::fill (channel.begin(), channel.end(), value);
    }

    /** True when every output channel from..to-1 holds only the value over the block. */
    bool OutputsHold (float value, int from = 0, int to = kOutputChannels) const
    {
        for (int channel = from; channel < to; ++channel)
            for (int i = 0; i < length; ++i)
                if (outputs[static_cast<size_t> (channel)][static_cast<size_t> (i)] != value)
                    return false;
        return true;
    }

    int32_t bypass = 0;
    AAX_CSampleRate sampleRate = 48000.0f;
    int32_t length = 64;
    Ponteva_Parameters* instance = nullptr;
    std::vector<std::vector<float>> inputs, outputs;
    std::vector<float*> inputPointers, outputPointers;
    Ponteva_AlgorithmContext context {};
};

} // namespace vornix::test
