#include "TestSignal.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <limits>

using namespace vornix;
using namespace vornix::test;

/*
    Every module that multiplies one signal by another, fed through the engine's own patch
    entries with signals at the rails of a module output (and beyond them), at the panel's
    full amounts and at the largest amounts the engine keeps. A factor is held within ten
    volts, so two signals at their rails multiply to 100, not 10^8; whatever the amounts, the
    output stays within the module's rail.
*/

namespace {

constexpr float kRail = 1.0e4f;   // the rail of every module output
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
/** The gain at 0 Hz of the high-quality path: the decimator's coefficients sum to 1.00632 and
    each interpolator phase to 1.00713. */
constexpr float kHighQualityDcGain = 1.00632f * 1.00713f * 1.00713f;

// Engine inputs and outputs of the multiplying modules
constexpr int kRingIn1 = 40, kRingIn2 = 41, kRingOut = 26;
constexpr int kAmplifierAudio1 = 28, kAmplifierLinear = 30, kAmplifierExponential = 31, kAmplifierOut = 18;
constexpr int kProcessorIn1 = 47, kProcessorAm1 = 71, kProcessorOut12 = 31;

enum class Product
{
    ringStandard,
    ringHighQuality,
    amplifierLinear,
    amplifierExponential,
    processor
};

struct ProductCase
{
    const char* what;
    Product module;
    float amount;       ///< every amount of the module (the processor's level is 0)
    float a, b;         ///< the signal and the factor that scales it
    float expected;     ///< the settled output
    float tolerance;
};

void configure (SynthEngine& e, Product module, float amount)
{
    switch (module)
    {
        case Product::ringStandard:
        case Product::ringHighQuality:
            SynthEngine::command (e, cmd::RingModulator { amount, amount, module == Product::ringHighQuality ? 1 : 0 });
            break;
        case Product::amplifierLinear:
        case Product::amplifierExponential:
        {
            cmd::Amplifier m;
            m.audio1Amount = amount;
            m.linearAmAmount = module == Product::amplifierLinear ? amount : 0.0f;
            m.exponentialAmAmount = module == Product::amplifierExponential ? amount : 0.0f;
            m.am1Exponential = 0;
            m.am2Exponential = 1;
            SynthEngine::command (e, m);
            break;
        }
        case Product::processor:
            SynthEngine::command (e, cmd::VoltageProcessorLevel { 0, 0.0f, 0 });   // level: all gain from the AM
            SynthEngine::command (e, cmd::VoltageProcessorAm { 0, amount });       // AM depth
            break;
    }
}

struct Patch
{
    int signalInput, factorInput, output;
};

Patch patchOf (Product module)
{
    switch (module)
    {
        case Product::ringStandard:
        case Product::ringHighQuality: return { kRingIn1, kRingIn2, kRingOut };
        case Product::amplifierLinear: return { kAmplifierAudio1, kAmplifierLinear, kAmplifierOut };
        case Product::amplifierExponential: return { kAmplifierAudio1, kAmplifierExponential, kAmplifierOut };
        case Product::processor: return { kProcessorIn1, kProcessorAm1, kProcessorOut12 };
    }
    return {};
}

/** Renders a fifth of a second of the two constant inputs and returns the output's last sample, after
    checking that no sample of the second left the rail. */
float settledOutput (const ProductCase& c)
{
    AllocatedEngine e;
    configure (*e, c.module, c.amount);
    const Patch patch = patchOf (c.module);
    EngineSignal signal (0), factor (0);
    SynthEngine::setModuleInput (*e, patch.signalInput, signal.get(), 0);
    SynthEngine::setModuleInput (*e, patch.factorInput, factor.get(), 0);
    const SignalBuffer* out = SynthEngine::getOutput (*e, patch.output, 0);
    EXPECT_NE (nullptr, out);
    if (out == nullptr)
        return kNaN;

    float left[kBlock], right[kBlock];
    for (int b = 0; b < 200; ++b)
    {
        signal.fill (c.a);
        factor.fill (c.b);
        SynthEngine::renderBlock (*e, left, right);
        for (int n = 0; n < kBlock; ++n)
            if (! (std::abs (out->data[n]) <= kRail))
            {
                ADD_FAILURE() << c.what << ": block " << b << " sample " << n << " is " << out->data[n];
                return kNaN;
            }
    }
    return out->data[kBlock - 1];
}

} // namespace

TEST (ProductRails, FactorsAtTheirRailsMultiplyWithinTheModulesRails)
{
    const ProductCase cases[] = {
        // Panel amounts: two signals at the rails of a module output give 10 x 10
        { "ring, standard", Product::ringStandard, 1.0f, kRail, -kRail, -100.0f, 0.0f },
        { "ring, standard, beyond the rails", Product::ringStandard, 1.0f, -kInf, kInf, -100.0f, 0.0f },
        { "ring, standard, NaN factor", Product::ringStandard, 1.0f, kRail, kNaN, 0.0f, 0.0f },
        { "ring, high quality", Product::ringHighQuality, 1.0f, kRail, kRail, 100.0f * kHighQualityDcGain, 0.01f },
        // The amplifier's audio path keeps the rails of a signal; its gain is a factor of ten volts
        { "amplifier, linear gain", Product::amplifierLinear, 1.0f, 1.0f, kRail, 10.0f, 0.0f },
        { "amplifier, linear gain, negative", Product::amplifierLinear, 1.0f, 0.5f, -kRail, -5.0f, 0.0f },
        { "amplifier, exponential gain", Product::amplifierExponential, 1.0f, 1.0f, kRail, 10.0f, 1.0e-4f },
        { "amplifier, exponential gain beyond the rails", Product::amplifierExponential, 1.0f, 0.25f, kInf, 2.5f, 1.0e-4f },
        { "amplifier, both at the rails", Product::amplifierLinear, 1.0f, kRail, kRail, kRail, 0.0f },
        { "processor AM", Product::processor, 1.0f, 1.0f, kRail, 10.0f, 1.0e-3f },
        { "processor AM, below zero gain", Product::processor, 1.0f, 1.0f, -kRail, 0.0f, 0.0f },
        // The largest amounts the engine keeps (16): the output rail holds
        { "ring, standard, amounts 16", Product::ringStandard, 16.0f, kRail, kRail, kRail, 0.0f },
        { "ring, standard, amounts -16", Product::ringStandard, -16.0f, kRail, kRail, kRail, 0.0f },
        { "ring, high quality, amounts 16", Product::ringHighQuality, 16.0f, -kRail, kRail, -kRail, 0.0f },
        { "amplifier, linear, amounts 16", Product::amplifierLinear, 16.0f, -kRail, kRail, -kRail, 0.0f },
        { "amplifier, exponential, amounts 16", Product::amplifierExponential, 16.0f, 1.0f, kRail, 160.0f, 1.0e-2f },
        { "processor AM, depth 16", Product::processor, 16.0f, 1.0f, kRail, 160.0f, 1.0e-2f },
        { "processor AM, depth 16, signal at the rail", Product::processor, 16.0f, -kRail, kRail, -kRail, 0.0f },
    };
    for (const ProductCase& c : cases)
        EXPECT_NEAR (c.expected, settledOutput (c), c.tolerance) << c.what;
}
