#include "CableRoutes.h"

#include "ParameterIndex.h"
#include "Routing.h"
#include "WordConversion.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace vornix {

namespace {

/** Consecutive cable parameters driving consecutive engine inputs. */
struct RouteRun
{
    int firstParameter;
    int lastParameter;
    int firstInput;
    int firstGate;   ///< the first level index (counting up with the run), or a CableGate
};

constexpr RouteRun kRouteRuns[] = {
    { 178, 182, kInFm1Osc1, 3 },                     // oscillator 1: FM 1-4, PWM
    { 183, 187, kInFm1Osc2, 11 },                    // oscillator 2
    { 188, 192, kInFm1Osc3, 19 },                   // oscillator 3
    { 193, 197, kInAudio1Filter, 28 },                   // filter audio 1-5
    { 198, 200, kInFm1Filter, 33 },                   // filter FM 1-3
    { 201, 202, kInAdsrTrigger, kGateTriggerRouting },  // envelope triggers
    { 203, 206, kInAudio1Amplifier, 42 },                   // amplifier audio 1, 2, linear AM, exponential AM
    { 209, 210, kInAudio1Mixer, 46 },                   // mixer audio 1, 2
    { 211, 212, kInLeftMixer, kGateAlwaysOn },        // mixer left, right
    { 213, 213, kInPanMixer, kGateAlwaysOn },        // mixer pan
    { 214, 214, kInReverb, kGateAlwaysOn },        // reverb
    { 215, 215, kInEnvelopeFollower, 51 },                   // envelope follower
    { 216, 217, kInAudio1RingModulator, 52 },                   // ring modulator audio 1, 2
    { 218, 218, kInSampleHoldAudio, 56 },                   // sample and hold audio
    { 219, 219, kInSampleHoldClock, kGateAlwaysOn },        // sample and hold clock
    { 220, 221, kInSwitchA, kGateAlwaysOn },        // electronic switch A, B
    { 222, 222, kInSwitchClock, kGateSwitchClock },     // electronic switch clock
    { 223, 230, kInProcessor1, kGateAlwaysOn },        // voltage processor inputs 1-8
    { 231, 234, kInProcessorAm1, kGateAlwaysOn },        // voltage processor AM 1, 3, 5, 7
    { 235, 238, kInTracking1, kGateAlwaysOn },        // tracking processors 1-4
    { 239, 239, kInExternalVibrato, 83 },                   // external vibrato
    { 240, 240, kInLfoAm, kGateAlwaysOn },        // LFO AM
    { 241, 250, kInSequencerKeyboard, kGateAlwaysOn },        // sequencer inputs
    { 251, 252, kInPortamentoTrigger, kGateAlwaysOn },        // portamento trigger, keyboard latch
};

constexpr int kRouteCount = param::kLastCable - param::kFirstCable + 1;

constexpr std::array<CableRoute, kRouteCount> makeRoutes()
{
    std::array<CableRoute, kRouteCount> routes {};
    for (CableRoute& r : routes)
        r = { -1, kGateAlwaysOn };
    for (const RouteRun& run : kRouteRuns)
        for (int p = run.firstParameter; p <= run.lastParameter; ++p)
        {
            const int k = p - run.firstParameter;
            routes[(std::size_t) (p - param::kFirstCable)] = { run.firstInput + k, run.firstGate >= 0 ? run.firstGate + k : run.firstGate };
        }
    return routes;
}

constexpr std::array<CableRoute, kRouteCount> kRoutes = makeRoutes();

} // namespace

CableRoute cableRoute (int parameter) noexcept
{
    if (! param::isCable (parameter))
        return { -1, kGateAlwaysOn };
    return kRoutes[(std::size_t) (parameter - param::kFirstCable)];
}

int cableSource (float word) noexcept
{
    const int s = wordToInt (word, -3, kEngineOutputCount, kCableDefault);
    if (s >= kEngineOutputCount)
        return kCableDefault;
    if (s >= 0 || s == kCableUnconnected)
        return s;
    return kCableDefault;
}

void getOutputJackName (char* text, std::size_t size, int output) noexcept
{
    const char* name = output >= 0 && output < kEngineOutputCount ? kEngineOutputs[output].name : nullptr;
    std::snprintf (text, size, "%s", name != nullptr ? name : "None");
}

int findOutputJack (const char* text) noexcept
{
    if (text == nullptr)
        return -1;
    for (int a = 0; a < kEngineOutputCount; ++a)
    {
        const EngineOutputInfo& out = kEngineOutputs[a];
        if ((out.name != nullptr && std::strcmp (out.name, text) == 0)
            || (out.alias != nullptr && std::strcmp (out.alias, text) == 0))
            return a;
    }
    return -1;
}

} // namespace vornix
