/*
 * Keeps the program block, the engine and the editor in step by sending each change through
 * setParameterValue: it adjusts and stores the word, then has ModuleUpdate re-send the module,
 * then marks the edit and tells the editor. A block other than the current program stops after the
 * store, which lets the same code prepare programs that aren't sounding. Cable words become engine
 * connections in applyCable, and selection words become bank, sub-bank and preset indexes in
 * updateSelection. The flags and the tempo are relaxed atomics, so they carry their own value but
 * don't order access to the block.
 */
#include "ParameterModel.h"

#include "CableRoutes.h"
#include "Lamps.h"
#include "ModuleUpdate.h"
#include "ParameterIndex.h"
#include "ParameterSnapping.h"
#include "ValueCurves.h"
#include "ValueTexts.h"
#include "WordConversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace vornix {

namespace {

constexpr float kMaxMidiChannel = 16.0f;

/** Turns a normalised selection word into an index below count (0 when count is 0). */
int chooseIndex (float word, int count) noexcept
{
    // Undoes selectionWord: index 3 of 8 is stored as 0.375, and 8 * 0.375 + 0.5 = 3.5, half a
    // step clear of the neighbouring index, so float rounding can't shift the choice. The inner
    // max keeps the upper limit at 0 when the list is empty.
    return wordToInt ((double) count * (double) word + 0.5, 0, std::max (count - 1, 0), 0);
}

} // namespace

ParameterModel::ParameterModel (SynthEngine& e) noexcept
    : engine (e), engineEntry (e), commands (&engineEntry)
{
    makeDefaultProgram (program);
}

void ParameterModel::setCommandEntry (CommandEntry* entry) noexcept
{
    commands = entry != nullptr ? entry : &engineEntry;
}

void ParameterModel::resetProgram() noexcept
{
    makeDefaultProgram (program);
    program.controlMapId = 0;
}

// Each word is read just before it is sent, so a change made by an earlier step is picked up.
// While the editor is being notified, the pass also sets the edit mark, so a caller that has just
// loaded a program must set the mark afterwards.
void ParameterModel::resendAllParameters() noexcept
{
    for (int i = 0; i < param::kCount; ++i)
        setParameterAutomated (i, getParameterValue (i));
}

float ParameterModel::getParameterValue (int index) const noexcept
{
    return vornix::getParameterValue (program, index);
}

void ParameterModel::setParameterValue (int index, float value, ProgramBlock& block) noexcept
{
    if (index < 0)
        return;

    if (float* word = parameterWord (block, index))
    {
        // Two values are kept apart from here on: stored goes into the block, value goes to the
        // editor. Only the sequencer FM amount makes them equal again after an adjustment, so that
        // the editor shows the snapped position.
        float stored = value;
        if (index == param::kFilterFm1Amount)
        {
            // The editor is told the value as turned; the block keeps the tracking position.
            if (isFilterFmTuned (value, vornix::getParameterValue (block, param::kFilterFm1Cable)))
                stored = amountCurveInverse (kTunedAmountStored);
        }
        else if (index == param::kSequencerFmAmount)
        {
            stored = snapSequencerFmAmount (value, isOn (vornix::getParameterValue (block, param::kSequencerSync)));
            value = stored;
        }
        else if (index == param::kMidiChannel)
        {
            // NaN is tested first because std::clamp would hand it back unchanged.
            stored = std::isnan (value) ? 0.0f : std::clamp (value, 0.0f, kMaxMidiChannel);
        }
        storeParameterWord (*word, stored);
    }

    if (&block != &program)
        return;

    // Indexes from 265 up, such as the learn states from 100000, belong to no module but still
    // reach the editor below.
    if (index < param::kCount)
        ModuleUpdate::run (*this, index);

    // Changes kept from the editor (the tempo's re-sends) change nothing the user hears as
    // an edit.
    if (! notifyEditor.load (std::memory_order_relaxed))
        return;

    if (param::marksEdit (index))
        setEdited (true);

    if (editor != nullptr)
        editor->setParameter (index, value);
}

void ParameterModel::setParameter (int index, float value) noexcept
{
    setParameterValue (index, value, program);
}

void ParameterModel::setParameterAutomated (int index, float value) noexcept
{
    setParameter (index, value);
    if (index >= 0 && index < param::kAutomatableCount && automation != nullptr)
        automation->automate (index, value);
}

void ParameterModel::setCurveTable (int n, const float* points) noexcept
{
    if (points == nullptr)
        return;
    const int curve = n >= 0 && n < 3 ? n : 3;
    // The points must be in the block before setParameter runs, since that call starts the module
    // update for the curve.
    std::memcpy (curveTable (program, curve), points, sizeof (float) * kCurvePointCount);
    setParameter (param::kFirstCurve + curve, 1.0f);
}

const char* ParameterModel::formatParameterValue (int index) noexcept
{
    return vornix::formatParameterValue (program, index, textBuffer, sizeof (textBuffer)) ? textBuffer : nullptr;
}

// Works downwards from the level that changed: a bank change chooses all three indexes again, a
// sub-bank change the lower two, a preset change only the last. Each count is refreshed before the
// level below is chosen, because the same word means another index in a list of another length.
void ParameterModel::updateSelection (int index) noexcept
{
    PresetSelection& s = selection;
    if (index == param::kBank)
    {
        s.bank = chooseIndex (getParameterValue (param::kBank), s.bankCount);
        if (presets != nullptr)
            s.subBankCount = presets->getSubBankCount (s.bank);
    }
    if (index <= param::kSubBank)
    {
        s.subBank = chooseIndex (getParameterValue (param::kSubBank), s.subBankCount);
        if (presets != nullptr)
            s.presetCount = presets->getPresetCount (s.bank, s.subBank);
    }
    s.preset = chooseIndex (getParameterValue (param::kPreset), s.presetCount);

    // The exchange clears the request before the load starts, so a selection made during the load
    // can't start a second one. It comes first in the condition, so the request is used up even
    // without a preset store.
    if (loadPending.exchange (false, std::memory_order_relaxed) && presets != nullptr)
        presets->loadSelectedPreset();
}

//==============================================================================
// Cables

void ParameterModel::applyCable (float value, float amount, int input) noexcept
{
    if (input < 0 || input >= kEngineInputCount)
        return;
    const int current = SynthEngine::getInputSource (engine, input);

    int source = cableSource (value);
    // NaN needs its own test, as it compares unequal to 0. An amount of 0 wins over whatever the
    // word names.
    if (amount == 0.0f || std::isnan (amount) || source == kCableUnconnected)
        source = kNoOutput;
    else if (source == kCableDefault)
        source = kEngineInputs[input].defaultSource;

    // Leaves an input alone that already has the wanted source, so re-sending a module doesn't
    // break and remake its cables. With nothing connected and nothing wanted, the engine isn't
    // called either.
    if (current == source)
        return;
    // The engine ignores a connect to an input that has a source: always remove it first.
    SynthEngine::disconnect (engine, input);
    if (source >= 0)
        SynthEngine::connect (engine, source, input);
}

int ParameterModel::getInputSource (int input) const noexcept
{
    return SynthEngine::getInputSource (engine, input);
}

namespace {

// Compares the stored words, not the engine's connections: an input fed by its default source
// doesn't count, while a cable whose amount is 0 does.
bool isPatched (const ProgramBlock& block, float source) noexcept
{
    for (int i = param::kFirstCable; i <= param::kLastCable; ++i)
        if (param::isCable (i) && vornix::getParameterValue (block, i) == source)
            return true;
    return false;
}

} // namespace

bool ParameterModel::isOutputPatched (float source) const noexcept
{
    return isPatched (program, source);
}

int ParameterModel::ensureDefaultPatch (ProgramBlock& block) noexcept
{
    constexpr float kWheel = kOutWheel;
    if (isPatched (block, kWheel))
        return 3;

    constexpr float kLfoOutputs[] = { kOutTriangleLfo, kOutSquareLfo, kOutSawLfo, kOutSineLfo };
    if (cableSource (vornix::getParameterValue (block, param::kLfoAmCable)) >= 0
        || std::any_of (std::begin (kLfoOutputs), std::end (kLfoOutputs), [&block] (float o) { return isPatched (block, o); }))
        return 2;

    // On the current program each of these calls also updates the engine and can set the edit
    // mark, so a caller that counts this as part of loading has to clear the mark afterwards. The
    // amount follows the cable because a cable with an amount of 0 stays disconnected.
    setParameterValue (param::kLfoAmCable, kWheel, block);
    setParameterValue (param::kLfoAmAmount, 0.5f, block);
    setParameterValue (param::kVibratoDepth, 1.0f, block);
    setParameterValue (param::kLfoSpeed, 0.5f, block);
    setParameterValue (param::kVibratoDelay, 0.0f, block);
    return 1;
}

//==============================================================================
// Lamps and displays

int ParameterModel::getSwitchState (int n) noexcept
{
    if (n == kInputLamp)
        return SynthEngine::takeInputLamp (engine) ? 1 : 0;
    // The + 1 skips the first section pair, which has no link switch: the first link lamp reads
    // processorLink (1), index 129. This state comes from the program's word, the other lamps'
    // from the engine.
    if (n >= kFirstLinkLamp && n <= kLastLinkLamp)
        return isOn (getParameterValue (param::processorLink (n - kFirstLinkLamp + 1))) ? 1 : 0;
    if (n >= kFirstStepLamp && n <= kLastStepLamp)
        return SynthEngine::isSequencerStepLit (engine, n - kFirstStepLamp + 1) ? 1 : 0;
    if (n == kSequencerLamp)
        return SynthEngine::takeSequencerFlag (engine) ? 1 : 0;
    return 0;
}

bool ParameterModel::isTrackingActive (int n) const noexcept
{
    return SynthEngine::getTrackingFlag (engine, n) != 0;
}

float ParameterModel::getTrackingValue (int n) const noexcept
{
    return SynthEngine::getTrackingValue (engine, n);
}

void ParameterModel::idleEngine() noexcept
{
    SynthEngine::idle (engine);
}

} // namespace vornix
