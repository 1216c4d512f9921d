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
    { 178, 182, 0, 3 },                     // oscillator 1: FM 1-4, PWM
    { 183, 187, 6, 11 },                    // oscillator 2
    { 188, 192, 12, 19 },                   // oscillator 3
    { 193, 197, 18, 28 },                   // filter audio 1-5
    { 198, 200, 23, 33 },                   // filter FM 1-3
    { 201, 202, 26, kGateTriggerRouting },  // envelope triggers
    { 203, 206, 28, 42 },                   // amplifier audio 1, 2, linear AM, exponential AM
    { 209, 210, 33, 46 },                   // mixer audio 1, 2
    { 211, 212, 35, kGateAlwaysOn },        // mixer left, right
    { 213, 213, 32, kGateAlwaysOn },        // mixer pan
    { 214, 214, 38, kGateAlwaysOn },        // reverb
    { 215, 215, 39, 51 },                   // envelope follower
    { 216, 217, 40, 52 },                   // ring modulator audio 1, 2
    { 218, 218, 42, 56 },                   // sample and hold audio
    { 219, 219, 43, kGateAlwaysOn },        // sample and hold clock
    { 220, 221, 44, kGateAlwaysOn },        // electronic switch A, B
    { 222, 222, 46, kGateSwitchClock },     // electronic switch clock
    { 223, 230, 47, kGateAlwaysOn },        // voltage processor inputs 1-8
    { 231, 234, 71, kGateAlwaysOn },        // voltage processor AM 1, 3, 5, 7
    { 235, 238, 55, kGateAlwaysOn },        // tracking processors 1-4
    { 239, 239, 37, 83 },                   // external vibrato
    { 240, 240, 70, kGateAlwaysOn },        // LFO AM
    { 241, 250, 59, kGateAlwaysOn },        // sequencer inputs
    { 251, 252, 75, kGateAlwaysOn },        // portamento trigger, keyboard latch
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
