/*
 * Follows a parameter write through the model: into the program block, on to the engine as
 * commands, and out to the editor and the host. The fixture records what each receiver gets, so
 * the tests can tell which of them a given index, flag or block leaves out. Snapping, clamping and
 * selection are checked on the stored word as well as on what was reported, since the two may
 * differ. The last test sends extreme words through the same path into a sounding engine and
 * checks that its output stays finite.
 */
#include "ParameterSnapping.h"
#include "PluginFixture.h"
#include "ValueCurves.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace vornix;
using namespace vornix::test;

using ParameterModelTest = ModelTest;

namespace {

// Comparisons with NaN are false, so it can slip through a clamp written the wrong way round. The
// tests below expect it to land on the lowest choice, bank 0 or channel 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

/** A preset store with fixed counts that records loads. */
struct FakePresetSelector final : PresetSelector
{
    // The counts are the same for any bank; the argument is kept so that a test can see which bank
    // the model asked about.
    int getSubBankCount (int bank) override { lastBank = bank; return 3; }
    int getPresetCount (int, int subBank) override { lastSubBank = subBank; return 10; }
    int loadSelectedPreset() override { ++loads; return 0; }

    int lastBank = -1, lastSubBank = -1, loads = 0;
};

} // namespace

TEST_F (ParameterModelTest, OnlyAutomatableIndexesReachTheHost)
{
    // 117 is the last index the host knows and 118 the first it does not, though the editor hears
    // of both. A negative index reaches neither.
    model.setParameterAutomated (117, 0.3f);
    model.setParameterAutomated (118, 1.0f);
    model.setParameterAutomated (-1, 1.0f);
    ASSERT_EQ (1u, host.reports.size());
    EXPECT_EQ (std::make_pair (117, 0.3f), host.reports[0]);
    EXPECT_EQ ((std::vector<std::pair<int, float>> { { 117, 0.3f }, { 118, 1.0f } }), editor.changes);
    EXPECT_EQ (0.3f, model.getParameterValue (117));
}

TEST_F (ParameterModelTest, AnotherBlockOnlyStores)
{
    // A write into a block other than the model's own must have no side effects. Index 264 would
    // change the MIDI channel if it were treated as a live write.
    ProgramBlock other {};
    model.setParameterValue (5, 0.7f, other);
    model.setParameterValue (264, 3.0f, other);
    EXPECT_EQ (0.7f, getParameterValue (other, 5));
    EXPECT_EQ (0.0f, model.getParameterValue (5));
    EXPECT_EQ (0, model.getMidiChannel());
    EXPECT_TRUE (recorder.sent.empty());
    EXPECT_TRUE (editor.changes.empty());
}

TEST_F (ParameterModelTest, EditorOnlyIndexesAndTheNotifyFlag)
{
    const ProgramBlock before = model.getProgram();
    // Indexes beyond the program have no word to store and no command to send, so the editor alone
    // hears of them. The comparison covers the whole block, to catch a write that lands out of
    // place.
    model.setParameter (100005, 0.25f);
    model.setParameter (270, 1.0f);
    EXPECT_EQ (0, std::memcmp (&before, &model.getProgram(), sizeof (before)));
    EXPECT_TRUE (recorder.sent.empty());
    EXPECT_EQ ((std::vector<std::pair<int, float>> { { 100005, 0.25f }, { 270, 1.0f } }), editor.changes);

    editor.changes.clear();
    // The flag silences the editor alone; the engine still gets its commands.
    model.setNotifyEditor (false);
    model.setParameter (5, 0.5f);
    EXPECT_TRUE (editor.changes.empty());
    EXPECT_FALSE (recorder.sent.empty());

    model.setNotifyEditor (true);
    model.setEditor (nullptr);
    recorder.sent.clear();
    model.setParameter (5, 0.25f);   // no editor yet: the block and the engine follow all the same
    EXPECT_EQ (0.25f, model.getParameterValue (5));
    EXPECT_FALSE (recorder.sent.empty());
    EXPECT_TRUE (editor.changes.empty());
}

TEST_F (ParameterModelTest, FilterFmSnapsToKeyboardTrackingOnItsDefaultCable)
{
    // Words are the input of the amount curve, so the test goes through the inverse to place the
    // knob at a chosen amount. 0.111 is close enough to 0.11111 to snap; 0.109, at the end of the
    // test, is not.
    const float near = amountCurveInverse (0.111f);
    model.setParameter (33, near);
    // The block and the engine get the snapped value while the editor keeps the raw one.
    EXPECT_FLOAT_EQ (amountCurveInverse (0.11111f), model.getParameterValue (33));
    EXPECT_EQ (near, editor.changes.back().second);   // the editor sees the knob where it was turned
    EXPECT_FLOAT_EQ (0.11111111f, recorder.at<cmd::FilterModulationAmounts> (2).amount[0]);

    model.setParameter (198, 5.0f);   // patched: no tracking position
    model.setParameter (33, near);
    EXPECT_EQ (near, model.getParameterValue (33));

    // -1 puts the default source back, so snapping applies again and the word that follows stays
    // put only because of its distance.
    model.setParameter (198, -1.0f);
    model.setParameter (33, amountCurveInverse (0.109f));
    EXPECT_EQ (amountCurveInverse (0.109f), model.getParameterValue (33));
}

TEST_F (ParameterModelTest, SequencerFmSnapsInsideItsFreeRunningWindows)
{
    // Every multiple has its own window: 0.004 above the centre still snaps, 0.002 past the upper
    // edge is stored as it was given. Unlike the filter's knob, the editor here receives the
    // snapped word.
    for (const FrequencyMultiple& m : kFrequencyMultiples)
    {
        const float inside = amountCurveInverse (m.centre + 0.004f);
        model.setParameter (109, inside);
        EXPECT_FLOAT_EQ (amountCurveInverse (m.centre), model.getParameterValue (109)) << m.syncedText;
        EXPECT_EQ (model.getParameterValue (109), editor.changes.back().second);
        EXPECT_NEAR (m.centre, recorder.last<cmd::Sequencer>().rateModulation, 1e-6f);

        const float outside = amountCurveInverse (m.high + 0.002f);
        model.setParameter (109, outside);
        EXPECT_EQ (outside, model.getParameterValue (109)) << m.syncedText;
    }
}

TEST_F (ParameterModelTest, SequencerFmSnapsToBandsWhileSynced)
{
    // With sync on there are no free gaps: each amount goes to one of the listed centres. The
    // cases agree with choosing the nearest one, for instance an edge near 0.0833, halfway between
    // 0 and 0.1667.
    model.setParameter (param::kSequencerSync, 1.0f);
    const std::pair<float, float> cases[] = {
        { 0.05f, 0.0f }, { 0.0832f, 0.0f }, { 0.0834f, 0.16666667f }, { 0.2149f, 0.16666667f }, { 0.216f, 0.26416f },
        { 0.35f, 0.33333334f }, { 0.45f, 0.430827f }, { 0.55f, 0.5f }, { 0.6f, 0.6666667f }, { 1.0f, 0.6666667f },
    };
    for (const auto& [amount, centre] : cases)
    {
        editor.changes.clear();
        model.setParameter (109, amountCurveInverse (amount));
        const float expected = centre == 0.0f ? 0.0f : amountCurveInverse (centre);
        EXPECT_FLOAT_EQ (expected, model.getParameterValue (109)) << "amount " << amount;
        // One report for each write: the editor must not see the raw word first and the snapped
        // one after it.
        ASSERT_EQ (1u, editor.changes.size());
        EXPECT_EQ (model.getParameterValue (109), editor.changes[0].second) << "amount " << amount;
    }
}

TEST_F (ParameterModelTest, SelectionWordsChooseInsideTheCounts)
{
    FakePresetSelector store;
    model.setPresetSelector (&store);
    model.getSelection().bankCount = 5;

    // Choosing a bank also asks the store for new sub-bank and preset counts, which later words
    // are measured against.
    model.setParameter (param::kBank, 1.0f);
    EXPECT_EQ (4, model.getSelection().bank);
    EXPECT_EQ (4, store.lastBank);
    EXPECT_EQ (3, model.getSelection().subBankCount);
    EXPECT_EQ (10, model.getSelection().presetCount);

    // The results match the word times the count, rounded and held inside the list: 0.5 * 5 = 2.5
    // gives bank 3, while 1.0 above gives 5 and is held at 4.
    const std::pair<float, int> banks[] = { { -0.3f, 0 }, { 0.5f, 3 }, { 0.3f, 2 }, { kNaN, 0 }, { kInf, 4 } };
    for (const auto& [word, bank] : banks)
    {
        model.setParameter (param::kBank, word);
        EXPECT_EQ (bank, model.getSelection().bank) << "word " << word;
    }

    model.setParameter (param::kPreset, 0.55f);
    EXPECT_EQ (6, model.getSelection().preset);
    EXPECT_EQ (0, store.loads);

    // Choosing alone loads nothing, as the preset word before this shows. With a load pending, the
    // next selection word performs it once and clears the flag.
    model.setLoadPending (true);
    model.setParameter (param::kSubBank, 0.9f);
    EXPECT_EQ (2, model.getSelection().subBank);
    EXPECT_EQ (1, store.loads);
    EXPECT_FALSE (model.isLoadPending());

    // An empty list must give 0 and not count - 1, which would be -1.
    model.getSelection().presetCount = 0;
    model.setParameter (param::kPreset, 0.9f);
    EXPECT_EQ (0, model.getSelection().preset);
}

TEST_F (ParameterModelTest, MidiChannelWordIsClampedToItsRange)
{
    // The channel is the truncated word, held to 0..16. The word itself is clamped too, so the
    // block holds neither NaN nor infinity afterwards.
    const std::pair<float, int> cases[] = { { 3.7f, 3 }, { 16.0f, 16 }, { 99.0f, 16 }, { -5.0f, 0 }, { kNaN, 0 }, { kInf, 16 } };
    for (const auto& [word, channel] : cases)
    {
        model.setParameter (param::kMidiChannel, word);
        EXPECT_EQ (channel, model.getMidiChannel()) << "word " << word;
        EXPECT_GE (model.getParameterValue (param::kMidiChannel), 0.0f);
        EXPECT_LE (model.getParameterValue (param::kMidiChannel), 16.0f);
    }
    // A word already in range keeps its fraction in the block; only the channel drops it.
    model.setParameter (param::kMidiChannel, 3.7f);
    EXPECT_EQ (3.7f, model.getParameterValue (param::kMidiChannel));
}

TEST_F (ParameterModelTest, CurveTablesReachTheBlockAndTheEditor)
{
    float points[kCurvePointCount];
    for (int k = 0; k < kCurvePointCount; ++k)
        points[k] = (float) k / (kCurvePointCount - 1);

    // The points go into the block's curve table, and the word at 260 stays 0. The editor is told
    // by index, 259 plus the curve number, with 1.0 as a mere signal.
    model.setCurveTable (1, points);
    EXPECT_EQ (0, std::memcmp (points, model.getProgram().curves[1], sizeof (points)));
    EXPECT_EQ (std::make_pair (260, 1.0f), editor.changes.back());
    EXPECT_EQ (0.0f, model.getParameterValue (260));

    // A curve number past the end is held to the last curve, 3, so the editor hears of 262.
    model.setCurveTable (9, points);
    EXPECT_EQ (0, std::memcmp (points, model.getCurveTable (3), sizeof (points)));
    EXPECT_EQ (std::make_pair (262, 1.0f), editor.changes.back());

    editor.changes.clear();
    // Null points are ignored without any report.
    model.setCurveTable (0, nullptr);
    EXPECT_TRUE (editor.changes.empty());
}

TEST_F (ParameterModelTest, ValueTextsComeFromTheCurrentProgram)
{
    model.setParameter (0, 0.5f);
    EXPECT_STREQ ("0.50", model.formatParameterValue (0));
    EXPECT_EQ (nullptr, model.formatParameterValue (200));
    EXPECT_EQ (nullptr, model.formatParameterValue (-3));
}

TEST_F (ParameterModelTest, ResendingTheProgramReportsOnlyAutomatableIndexes)
{
    // A resend goes through every index in the program up to 264, but the host hears only of those
    // it can automate.
    model.resendAllParameters();
    EXPECT_EQ ((std::size_t) param::kAutomatableCount, host.reports.size());
    EXPECT_EQ ((std::size_t) param::kCount, editor.changes.size());
    EXPECT_EQ (264, editor.changes.back().first);
}

TEST_F (ParameterModelTest, FuzzedAutomationNeverBreaksTheEngine)
{
    // The chord starts before the fuzz, so that voices are sounding while the words change under
    // them.
    auto playChord = [&] {
        for (int key : { 48, 55, 60, 64 })
            SynthEngine::command (*engine, cmd::Note { kNoteOnEvent, key, 100 });
    };
    playChord();

    const float words[] = { kNaN, kInf, -kInf, 1e30f, -1e30f, 63.0f, 1e9f, 1.5f, -7.0f, -2.5f, 0.5f };
    std::vector<float> left, right;
    for (float word : words)
    {
        // Each word goes to every index in turn, so the engine also meets them in combination,
        // before any audio is rendered.
        for (int i = 0; i < param::kCount; ++i)
        {
            model.setParameterAutomated (i, word);
            if (const char* text = model.formatParameterValue (i))
            {
                ASSERT_LT (std::strlen (text), 256u) << "index " << i;
            }
        }
        renderFrames (*engine, 512, 128, left, right);
        for (std::size_t k = 0; k < left.size(); ++k)
        {
            ASSERT_TRUE (std::isfinite (left[k])) << "word " << word << " frame " << k;
            ASSERT_TRUE (std::isfinite (right[k])) << "word " << word << " frame " << k;
        }
        for (int input = 0; input < kEngineInputCount; ++input)
        {
            // Cable words become output numbers, so a wild one must end as a real output or as -1,
            // never as an index outside the engine's outputs.
            const int s = source (input);
            ASSERT_TRUE (s >= -1 && s < kEngineOutputCount) << "input " << input;
        }
        EXPECT_GE (model.getMidiChannel(), 0);
        EXPECT_LE (model.getMidiChannel(), 16);
        for (const EngineMessage& message : recorder.sent)
            if (const auto* voices = std::get_if<cmd::Voices> (&message))
            {
                ASSERT_TRUE (voices->voices >= 1 && voices->voices <= kMaxVoices);
            }
        // Emptied after each word, so that the voice check covers only the commands the next word
        // causes.
        recorder.sent.clear();
    }

    // A sane program brings the sound back: the chord sounds at the default program's level
    // once its slow onset is over.
    model.resetProgram();
    // The reset program has to be sent again for the engine to follow it; the notes come
    // afterwards, so they start under the default settings.
    model.resendAllParameters();
    playChord();
    renderFrames (*engine, 44100, 128, left, right);
    double energy = 0.0;
    // The sum skips the first 22050 of 44100 frames, where the onset is still rising, and the
    // division by 22050 matches the frames that are left. The RMS must pass 0.01, which an engine
    // that stayed silent after the fuzz would not reach.
    for (size_t k = 22050; k < left.size(); ++k)
        energy += (double) left[k] * left[k];
    EXPECT_GT (std::sqrt (energy / 22050.0), 0.01);
}
