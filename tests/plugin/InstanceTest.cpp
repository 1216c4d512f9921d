// The instrument object in this process: its life cycle, the objects its instances share,
// its answers to the host's queries and the vendor-specific requests.

#include "SharedObjects.h"
#include "support/VstTestSupport.h"

#include <cmath>

namespace vornix::test {
namespace {

using Instance = InstanceTest;

// Both refusals, a host reporting version 0 and a missing callback, must leave the instance count
// at zero and no store behind.
TEST_F (Instance, HostReportingVersionZeroGetsNoInstanceAndNothingShared)
{
    host.version = 0;
    EXPECT_EQ (nullptr, createEffectInstance (TestHost::callback, parts));
    EXPECT_EQ (nullptr, createEffectInstance (nullptr, parts));
    EXPECT_EQ (0, SharedObjects::getInstanceCount());
    EXPECT_EQ (nullptr, SharedObjects::getPresetStore());
}

// The store's life follows the instance count. After the restart only a non-null store is asked
// for, not a different address, since the allocator may hand out the old one again.
TEST_F (Instance, InstancesShareTheStoreWhichGoesWithTheLastAndComesBackWithTheNext)
{
    create();
    PresetStore* first = SharedObjects::getPresetStore();
    ASSERT_NE (nullptr, first);
    auto second = std::unique_ptr<AudioEffect> (createEffectInstance (TestHost::callback, parts));
    ASSERT_NE (nullptr, second);
    EXPECT_EQ (2, SharedObjects::getInstanceCount());
    EXPECT_EQ (first, SharedObjects::getPresetStore());

    // The instance that brought the store into being goes first, which shows that the store
    // belongs to the group and not to its creator.
    effect.reset();
    EXPECT_EQ (first, SharedObjects::getPresetStore());
    second.reset();
    EXPECT_EQ (0, SharedObjects::getInstanceCount());
    EXPECT_EQ (nullptr, SharedObjects::getPresetStore());
    EXPECT_EQ (nullptr, SharedObjects::getProductPaths());

    create();
    EXPECT_NE (nullptr, SharedObjects::getPresetStore());
    EXPECT_EQ (1, SharedObjects::getInstanceCount());
}

// The failed attempt must give back its place in the instance count, and the same parts must then
// serve a normal creation, with the autoload and the template import run once.
TEST_F (Instance, FailedEditorFailsOnlyThatInstance)
{
    parts.editorCanBeMade = false;
    EXPECT_EQ (nullptr, createEffectInstance (TestHost::callback, parts));
    EXPECT_EQ (0, SharedObjects::getInstanceCount());
    EXPECT_EQ (0, parts.autoloads);   // construction stopped at the editor

    parts.editorCanBeMade = true;
    create();
    EXPECT_EQ (1, SharedObjects::getInstanceCount());
    EXPECT_EQ (1, parts.autoloads);
    EXPECT_EQ (1, parts.templateImports);
}

TEST_F (Instance, WithoutStoredPresetsStartsOnTheDefaultProgramSentToEngineAndHost)
{
    create();
    ProgramBlock expected {};
    makeDefaultProgram (expected);
    for (int i = 0; i < param::kCount; ++i)
    {
        // The parameters from kBank to kPreset carry the selection, not the sound, so they are
        // left out of the comparison with the default program.
        if (i < param::kBank || i > param::kPreset)
        {
            EXPECT_EQ (getParameterValue (expected, i), parameter (i)) << "parameter " << i;
        }
    }
    EXPECT_TRUE (effect->isEngineReady());
    // The default program's cables reached the engine: input 0 is on its default source.
    EXPECT_EQ (kEngineInputs[0].defaultSource, SynthEngine::getInputSource (engine(), 0));
    char name[32] {};
    effect->getProgramName (name);
    EXPECT_STREQ ("defaut", name);
}

TEST_F (Instance, StartsOnTheFirstSoundOfTheAllBankOrTheFirstPresetWhereListsAreShort)
{
    parts.useCountedStore = true;
    create();
    // The cast holds only because useCountedStore was set before create() made the shared store.
    auto* store = static_cast<CountedStore*> (SharedObjects::getPresetStore());
    // The "All" bank (2) has one sub-bank of one preset: 7 and 110 fall back to 0.
    ASSERT_EQ (2u, store->loads.size());
    EXPECT_EQ ("0/0/0", store->loads[0]);
    EXPECT_EQ ("2/0/0", store->loads[1]);
    const PresetSelection& s = effect->getParameterModel().getSelection();
    EXPECT_EQ (2, s.bank);
    EXPECT_EQ (0, s.subBank);
    EXPECT_EQ (0, s.preset);
    // The bank parameter carries the selected index scaled to a fraction: index 2 reads as 2/3.
    EXPECT_FLOAT_EQ (2.0f / 3.0f, parameter (param::kBank));
}

TEST_F (Instance, DeclaresItselfToTheHost)
{
    create();
    const AEffect* e = effect->getAeffect();
    // Hosts find a saved project's plug-in by this ID and address its parameters by index, so the
    // ID and the count are compared with literal values.
    EXPECT_EQ (vst2::fourCC ('V', 'Y', 'K', '2'), e->uniqueID);
    EXPECT_EQ (1, e->numPrograms);
    EXPECT_EQ (118, e->numParams);
    EXPECT_EQ (2, e->numInputs);
    EXPECT_EQ (2, e->numOutputs);
    EXPECT_NE (0, e->flags & effFlagsCanReplacing);
    EXPECT_NE (0, e->flags & effFlagsProgramChunks);
    EXPECT_NE (0, e->flags & effFlagsIsSynth);
    EXPECT_NE (0, e->flags & vst2::kEffFlagsCanMono);
    // The flags are joined into one mask, so a single one of them being set fails the check.
    EXPECT_EQ (0, e->flags & (vst2::kEffFlagsHasVu | vst2::kEffFlagsHasClip | effFlagsHasEditor));
}

TEST_F (Instance, AnswersCanDoExactly)
{
    create();
    // The whole text has to match: "1in2out" is known while "1in2outs" is not. The last answer
    // passes through VstInt32 first, which makes it negative, so a 64-bit VstIntPtr holds the
    // sign-extended value.
    const std::pair<const char*, VstIntPtr> cases[] = {
        { "receiveVstEvents", 1 }, { "receiveVstMidiEvent", 1 }, { "midiProgramNames", 1 }, { "1in2out", 1 },
        { "1in2outs", -1 }, { "sendVstEvents", -1 }, { "", -1 },
        { "hasCockosViewAsConfig", (VstIntPtr) (VstInt32) 0xBEEF0000 },
    };
    for (const auto& [text, answer] : cases)
    {
        // The dispatcher takes a non-const pointer, so the literal is copied into a writable
        // string.
        std::string copy = text;
        EXPECT_EQ (answer, dispatch (effCanDo, 0, 0, copy.data())) << text;
    }
    EXPECT_EQ (-1, effect->canDo (nullptr));
}

TEST_F (Instance, NamesItsOutputPinsAndProgramWithinTheHostsBuffers)
{
    create();
    VstPinProperties pin {};
    EXPECT_EQ (1, dispatch (effGetOutputProperties, 0, 0, &pin));
    EXPECT_STREQ ("Vornix2  1", pin.label);
    EXPECT_EQ (vst2::kPinIsActive | vst2::kPinIsStereo, pin.flags);
    // Pin indexes count from 0 and labels from 1. Only indexes 0 and 1 exist, so 2 and -1 are
    // refused, as is a null buffer.
    EXPECT_EQ (1, dispatch (effGetOutputProperties, 1, 0, &pin));
    EXPECT_STREQ ("Vornix2  2", pin.label);
    EXPECT_EQ (0, dispatch (effGetOutputProperties, 2, 0, &pin));
    EXPECT_EQ (0, dispatch (effGetOutputProperties, -1, 0, &pin));
    EXPECT_EQ (0, dispatch (effGetOutputProperties, 0, 0, nullptr));
    EXPECT_EQ (0, dispatch (effGetInputProperties, 0, 0, &pin));

    // The 60 characters are cut at two different lengths: the program keeps 47, while the host's
    // buffer gets 23 and a terminator at name[23].
    std::string longName (60, 'x');
    dispatch (effSetProgramName, 0, 0, longName.data());
    char name[40];
    std::memset (name, '#', sizeof (name));
    dispatch (effGetProgramName, 0, 0, name);
    EXPECT_EQ (std::string (23, 'x'), std::string (name));
    EXPECT_EQ ('#', name[24]);   // nothing written past the host's 24 bytes
    EXPECT_EQ (std::string (47, 'x'), std::string (effect->getParameterModel().getProgram().name));

    // Cleared so that the name left by the previous query cannot pass for the indexed answer.
    std::memset (name, 0, sizeof (name));
    EXPECT_EQ (1, dispatch (effGetProgramNameIndexed, 0, 0, name));
    EXPECT_EQ (std::string (23, 'x'), std::string (name));
    EXPECT_EQ (0, dispatch (effGetProgramNameIndexed, 1, 0, name));
    EXPECT_EQ (0, dispatch (effGetProgramNameIndexed, -1, 0, name));
}

TEST_F (Instance, TellsTheHostOfEditsOfContinuousParametersOnly)
{
    create();
    // The answer is true even where the host hears nothing: 118 is the first index past the
    // parameters 0 to 117, and -3 and 300 lie outside too.
    EXPECT_TRUE (effect->beginEdit (5));
    EXPECT_TRUE (effect->endEdit (5));
    EXPECT_TRUE (effect->beginEdit (118));
    EXPECT_TRUE (effect->beginEdit (-3));
    EXPECT_TRUE (effect->endEdit (300));
    // The host's record keeps a begin as the index and an end as minus the index minus one, so
    // ending 5 appears as -6.
    EXPECT_EQ ((std::vector<int> { 5, -6 }), host.edits);
}

// The strings change while one instance lives, so the answers must come from asking the host again
// and not from a value kept at creation.
TEST_F (Instance, RecognisesHostsByTheirStrings)
{
    create();
    host.vendor = "FXpansion Audio";
    host.product = "Some Host";
    EXPECT_TRUE (effect->isHostFXpansion());
    EXPECT_FALSE (effect->isHostProTools());
    EXPECT_FALSE (effect->isHostLogic());

    host.vendor = "Studio";
    host.product = "Studio";
    EXPECT_FALSE (effect->isHostFXpansion() || effect->isHostProTools() || effect->isHostDigitalPerformer()
                  || effect->isHostLogic() || effect->isHostQuarvelAudioUnit());

    // The vendor is still "Studio", so the product string alone turns the Logic answer from false
    // to true.
    host.product = "Logic Pro";
    EXPECT_TRUE (effect->isHostLogic());
    host.product.reset();   // an unanswered product query counts as empty
    EXPECT_TRUE (effect->isHostLogic());
    host.vendor = "QuarvelAudioUnit";
    EXPECT_TRUE (effect->isHostQuarvelAudioUnit());
    host.vendor = "DigitalPerformer";
    EXPECT_TRUE (effect->isHostDigitalPerformer());
    host.vendor = "ProTools";
    EXPECT_TRUE (effect->isHostProTools());

    // A host writing an unterminated string fills the whole buffer; the check stays inside it.
    host.vendor = std::string (300, 'P');
    EXPECT_FALSE (effect->isHostProTools());
}

TEST_F (Instance, AnswersVendorSpecificRequests)
{
    create();
    const VstInt32 qvrx = vst2::fourCC ('Q', 'v', 'r', 'X');
    char text[64];

    EXPECT_EQ (12, effect->vendorSpecific (qvrx, 0, nullptr, 0.0f));
    EXPECT_EQ (CVornix::identification, effect->vendorSpecific (qvrx, 0, nullptr, -1.0f));
    // The float argument picks the request and its fraction is dropped: 25.9 is answered like 25,
    // with the display name of the parameter given as index.
    for (float opt : { 25.0f, 25.9f })
    {
        std::memset (text, '#', sizeof (text));
        EXPECT_EQ (1, effect->vendorSpecific (qvrx, 7, text, opt));
        EXPECT_STREQ (getParameterDisplayName (7), text);
    }
    // A display name longer than 31 characters is cut inside the 32 bytes.
    std::memset (text, '#', sizeof (text));
    EXPECT_EQ (1, effect->vendorSpecific (qvrx, 28, text, 25.0f));
    EXPECT_EQ (std::min<size_t> (31, std::strlen (getParameterDisplayName (28))), std::strlen (text));
    EXPECT_EQ ('#', text[32]);

    // A null buffer is refused, but an index far out of range is still answered with 1 and an
    // empty text.
    EXPECT_EQ (0, effect->vendorSpecific (qvrx, 7, nullptr, 25.0f));
    EXPECT_EQ (1, effect->vendorSpecific (qvrx, 1 << 30, text, 25.0f));
    EXPECT_STREQ ("", text);
    // Converting NaN or infinity to an integer is undefined in C++, so such a request has to be
    // turned away before its number is used as one. 26 is the first value past the display name
    // request.
    for (float unknown : { 7.0f, 26.0f, 1e9f, -2.0f, NAN, INFINITY })
        EXPECT_EQ (0, effect->vendorSpecific (qvrx, 0, text, unknown)) << unknown;
    EXPECT_EQ (0, effect->vendorSpecific (vst2::fourCC ('Q', 'v', 'r', 'Y'), 0, text, 0.0f));

    // The test interface: fixed probes and the preset walk (an empty store has no presets).
    EXPECT_EQ (0, effect->vendorSpecific (qvrx, 0, text, 10.0f));
    EXPECT_EQ (1, effect->vendorSpecific (qvrx, 0, text, 11.0f));
    EXPECT_EQ (0, effect->vendorSpecific (qvrx, 0, text, 15.0f));
    // -1 asks for the first preset, so with an empty store the walk ends at once.
    EXPECT_EQ (-1, effect->vendorSpecific (qvrx, -1, text, 12.0f)) << "no preset to walk to";
    EXPECT_EQ (0, effect->vendorSpecific (qvrx, 1001001, nullptr, 14.0f));
    // An id without a preset returns 0 but still fills the buffer, so the caller reads "Error" and
    // not stale text.
    EXPECT_EQ (0, effect->vendorSpecific (qvrx, 1001001, text, 14.0f));
    EXPECT_STREQ ("Error", text);
}

// An id is (bank + 1) * 1000000 + (sub-bank + 1) * 1000 + preset + 1, so 1002001 is bank 0,
// sub-bank 1, preset 0. The "All" bank at index 2 would give 3001001, which the walk must leave
// out.
TEST_F (Instance, WalksPresetIdsOfTheRealBanksOnly)
{
    parts.useCountedStore = true;
    create();
    std::vector<int> ids;
    // The walk starts from -1 and ends on a negative id; the limit of 20 keeps a walk that never
    // ends from hanging the test.
    for (int id = effect->getNextPresetId (-1); id >= 0 && ids.size() < 20; id = effect->getNextPresetId (id))
        ids.push_back (id);
    EXPECT_EQ ((std::vector<int> { 1001001, 1001002, 1001003, 1002001, 1002002, 2001001, 2001002, 2001003, 2001004 }), ids);
    EXPECT_EQ ("preset010", effect->getPresetNameById (1002001).toStdString());
    // Bank 1 has only the one sub-bank, so an id naming its second finds nothing.
    EXPECT_EQ ("Error", effect->getPresetNameById (2002002).toStdString());
    EXPECT_EQ ("bank1", effect->getBankNameById (2001001).toStdString());
}

TEST_F (Instance, WheelRequestGoesToTheEditor)
{
    create();
    const VstInt32 stca = vst2::fourCC ('s', 't', 'C', 'A');
    EXPECT_EQ (1, effect->vendorSpecific (stca, vst2::fourCC ('W', 'h', 'e', 'e'), nullptr, 2.5f));
    // A wheel request with another index is refused and must not reach the editor, which is why
    // the record below holds the single value 2.5.
    EXPECT_EQ (0, effect->vendorSpecific (stca, 7, nullptr, 1.0f));
    EXPECT_EQ ((std::vector<float> { 2.5f }), parts.editor->wheel);
}

TEST_F (Instance, SelectingAPresetByIdSilencesTheAudioAndResetsAfter)
{
    parts.useCountedStore = true;
    create();
    auto* store = static_cast<CountedStore*> (SharedObjects::getPresetStore());
    // The id splits into bank 2 - 1, sub-bank 1 - 1 and preset 3 - 1, the "1/0/2" that the store
    // records and also gives as the program's name.
    effect->selectPresetById (2001003);
    EXPECT_EQ ("1/0/2", store->loads.back());
    EXPECT_FALSE (effect->isProcessLocked());
    char name[32];
    effect->getProgramName (name);
    EXPECT_STREQ ("1/0/2", name);

    // While a selection holds the counter the block is silent, whatever was in it.
    effect->raiseProcessLock();
    // The buffers start at 0.75, so the zeros found afterwards must have been written by the block
    // and cannot be left over.
    StereoBlock block (64, 0.75f);
    effect->processReplacing (nullptr, block.outputs(), 64);
    effect->lowerProcessLock();
    EXPECT_EQ (std::vector<float> (64, 0.0f), block.left);
    EXPECT_EQ (std::vector<float> (64, 0.0f), block.right);
}

TEST_F (Instance, BlockAfterASelectionStartsFromAResetEngineWithTheHeldBackNotes)
{
    create();
    effect->raiseProcessLock();
    MidiList midi;
    midi.add (4, 0x90, 60, 100);
    sendMidi (midi);
    render (64);
    EXPECT_TRUE (recorder->all<cmd::Note>().empty());   // held back while silent
    effect->lowerProcessLock();

    // Read after the silent block, so that only what the next block adds is counted.
    const int queuedBefore = (int) engine().ring.writeIndex.load();
    // The first block after the lock is lowered does the reset and then delivers the waiting note,
    // which must arrive once, neither lost nor doubled. Adding the ring's size before the modulo
    // keeps the count right when the index wraps: from size - 1 to 1 still gives 2.
    render (64);
    // The reset's all-notes-off went into the engine's ring first, then the held-back note.
    const int queued = ((int) engine().ring.writeIndex.load() - queuedBefore + kNoteRingSize) % kNoteRingSize;
    EXPECT_EQ (2, queued);
    ASSERT_EQ (1u, recorder->all<cmd::Note>().size());
    EXPECT_EQ (60, recorder->all<cmd::Note>()[0].key);
}

TEST_F (Instance, SampleRateReachesTheEngineAndRatesThatAreNoRatesBecomeOne)
{
    create();
    // Zero, negative, NaN and infinite rates all become 1, and the instance reports that replaced
    // value itself, not the one the host gave.
    const std::pair<float, float> cases[] = { { 48000.0f, 48000.0f }, { 0.0f, 1.0f }, { -44100.0f, 1.0f }, { NAN, 1.0f }, { INFINITY, 1.0f } };
    for (const auto& [rate, sent] : cases)
    {
        // Emptied for each case, so that the single command found belongs to this rate.
        recorder->sent.clear();
        dispatch (effSetSampleRate, 0, 0, nullptr, rate);
        const auto commands = recorder->all<cmd::SampleRate>();
        ASSERT_EQ (1u, commands.size()) << rate;
        EXPECT_EQ (sent, commands[0].rate) << rate;
        EXPECT_EQ (sent, effect->getSampleRate()) << rate;
    }
}

TEST_F (Instance, AnswersTheSoundMapFromItsTables)
{
    create();
    EXPECT_EQ (18.0f, effect->getParameterWeight (24));
    EXPECT_EQ (0.0f, effect->getParameterWeight (51));
    EXPECT_EQ (4.0f, effect->getParameterWeight (207));
    EXPECT_EQ (2.0f / 63.0f, effect->getParameterWeight (180));
    EXPECT_EQ (0.0f, effect->getParameterWeight (264));
    EXPECT_TRUE (effect->isParameterNominal (252));
    EXPECT_FALSE (effect->isParameterNominal (253));
    EXPECT_TRUE (effect->isParameterNominal (9));
    EXPECT_FALSE (effect->isParameterNominal (10));

    // The walk starts from -1 and ends on a negative number. It makes 258 steps and stops at 264,
    // fewer than the 265 numbers from 0 to 264, so callers must follow nextParameter and not count
    // upwards.
    int walked = 0, last = -1;
    for (int n = effect->nextParameter (-1); n >= 0; n = effect->nextParameter (n))
        last = n, ++walked;
    EXPECT_EQ (258, walked);
    EXPECT_EQ (264, last);

    ProgramBlock program;
    // Filled with a non-zero pattern, so the zeros and the empty path below show that
    // getDefaultProgram writes those fields itself.
    std::memset (&program, 0x7F, sizeof (program));
    effect->getDefaultProgram (program);
    EXPECT_EQ (0.0f, getParameterValue (program, param::kBank));
    EXPECT_EQ (0.0f, program.midiChannel);
    EXPECT_EQ (0, program.controlMapId);
    EXPECT_STREQ ("", program.path);
    EXPECT_EQ ("save\\mapBackground.png", effect->getMapBackgroundPath (false).toStdString());
}

TEST_F (Instance, KeepsItsWindowPosition)
{
    create();
    // Both start at -1, so the zeros prove that a position was written even before one was set.
    VstInt32 x = -1, y = -1;
    effect->getWindowPosition (x, y);
    EXPECT_EQ (0, x);
    EXPECT_EQ (0, y);
    EXPECT_TRUE (effect->setWindowPosition (120, 45));
    effect->getWindowPosition (x, y);
    EXPECT_EQ (120, x);
    EXPECT_EQ (45, y);
}

} // namespace
} // namespace vornix::test
