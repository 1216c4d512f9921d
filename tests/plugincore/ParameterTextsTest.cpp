/*
 * Pins the texts produced for parameter values, and the names and file keys that belong to
 * parameter indexes. A value case starts from the default program, sets the words that steer the
 * wording, then the word under test, and compares the formatted result. The buffer tests pass
 * arrays with a few extra marker bytes behind the stated size, so a write past that size shows up
 * as a changed marker. File keys and display names are looked up by index alone and need no
 * program block.
 */
#include "ParameterIndex.h"
#include "ParameterNames.h"
#include "ProgramBlock.h"
#include "ValueCurves.h"
#include "ValueTexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace vornix;

namespace {

// Serves both as a table word that must still give a text and as one of the hostile fills in the
// buffer test.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One row of the value table. The word is the raw stored value, not the displayed one: 0.5 at
// index 36 reads as 100.00 mS.
struct TextCase
{
    int index;
    float word;
    std::vector<std::pair<int, float>> others;   ///< words that switch the text
    const char* expected;                         ///< null: no text
};

// Gives the text for one row, or "(none)" when the formatter declines. The result of parameterWord
// is dereferenced unchecked, so a row may only use indexes that store a word; 259, for example,
// would be a null dereference.
std::string valueText (const TextCase& c)
{
    // Zeroed first because makeDefaultProgram leaves some fields as they were, such as the path
    // and the MIDI channel.
    ProgramBlock block {};
    makeDefaultProgram (block);
    // Written before the word under test, so that one wins if a row names the same index twice.
    for (const auto& [i, w] : c.others)
        *parameterWord (block, i) = w;
    *parameterWord (block, c.index) = c.word;
    // Prefilled so that a formatter reporting success without writing anything returns "untouched"
    // and fails its row.
    char text[256] = "untouched";
    if (! formatParameterValue (block, c.index, text, sizeof (text)))
        return "(none)";
    return text;
}

} // namespace

TEST (ValueTexts, AtTheirThresholds)
{
    // Many rows sit on either side of a switch point: index 26 at 0.5 reads 0.95 when word 124 is
    // 0.8, but 0.10 when it is 0.7999. The rows for index 92 fit 48 * (word - 0.5) with the
    // fraction dropped, so 0.75 gives +12 and 0.49 gives +0. Those for index 177 fit one plus the
    // whole part of 47 * word: 0.1 gives 4.7 and so 5 semi-tones, and 11.5 / 47 gives 12, shown as
    // 1 octave. Oversized words end at the top text, as 1e30 does there.
    const TextCase cases[] = {
        { 0, 0.5f, {}, "0.50" },
        { 1, 0.5f, {}, "1.0000" },
        { 2, 0.5f, { { 118, 0.1f } }, "1.0000 Hz" },
        { 2, 0.5f, { { 118, 0.18f } }, "+0 semi-tones" },        // semitones while the oscillator runs low
        { 10, 0.75f, { { 120, 0.5f } }, "+12 semi-tones" },
        { 18, 0.0f, { { 122, 0.9f } }, "-24 semi-tones" },
        { 18, 1e30f, { { 122, 0.9f } }, "+24 semi-tones" },
        { 3, 0.35f, {}, "0.0750" },
        { 24, 0.5f, { { 25, 0.5f } }, "300.0000 Hz" },
        { 25, 1.0f, { { 24, 1.0f } }, "21189.2637 Hz" },
        { 26, 0.5f, { { 124, 0.8f } }, "0.95" },
        { 26, 0.5f, { { 124, 0.7999f } }, "0.10" },
        { 27, 0.5f, {}, "1.0000 (Notch)" },
        { 27, 0.505f, {}, "1.0300" },
        { 33, 0.4f, {}, "0.1000 ( --> Tuned )" },
        { 33, 0.41111f, {}, "0.1111 (** Tuned **)" },
        { 33, 0.42f, {}, "0.1200 ( <-- Tuned )" },
        { 33, 0.41111f, { { 198, 5.0f } }, "0.1111" },
        { 36, 0.5f, {}, "100.00 mS" },
        { 37, 1.0f, {}, "30000.00 mS" },
        { 39, 0.125f, {}, "7.00 mS" },
        { 38, 0.25f, {}, "0.2500" },
        { 48, 0.3f, {}, "Left:0.70 Right:0.30" },
        { 51, 0.5f, {}, "50.00 mS" },
        { 54, 0.2f, {}, "Low Freq.Noise: 0.20" },
        { 54, 0.25f, {}, "   White Noise: 0.25" },
        { 54, 0.3f, {}, "    Pink Noise: 0.30" },
        { 54, 0.5f, {}, "   White Noise: 0.50" },
        { 57, 0.5f, { { 142, 1.0f } }, "5.00 Hz" },
        { 57, 0.5f, { { 142, 0.0f } }, "Tempo*2.0" },
        { 57, 0.0f, { { 142, 0.0f } }, "Tempo/8.0" },
        { 57, 0.45f, { { 142, 0.0f } }, "Tempo" },
        { 58, 0.25f, {}, "In 1:0.7500 , In 2:0.2500" },
        { 61, 1.0f, {}, "In 7:0.0000 , In 8:1.0000" },
        { 66, 0.0f, {}, "-1.0000" },
        { 78, 0.5f, { { 143, 0.0f } }, "5.00 Hz" },
        { 81, 0.5f, { { 146, 1.0f } }, "Tempo*2.0" },
        { 82, 0.5f, { { 141, 0.4f } }, "5.00 Hz" },
        { 84, 0.5f, {}, "200.00 ms" },
        { 86, 0.5f, {}, "1.00 Hz" },
        { 88, 0.5f, {}, "0.3000" },
        { 92, 0.5f, {}, "0.5000 : +0 semi-tone" },
        { 92, 0.49f, {}, "0.4900 : +0 semi-tone" },
        { 92, 0.75f, {}, "0.7500 : +12 semi-tone" },
        { 107, 0.0f, {}, "0.0000 : -24 semi-tone" },
        { 108, 0.0625f, { { 165, 1.0f } }, "Tempo/7.0" },
        { 109, 0.3f, { { 165, 1.0f } }, "No Modulation" },
        { 109, 0.4f, { { 165, 1.0f } }, "Frequency * 2" },
        { 109, 1.0f, { { 165, 1.0f } }, "Frequency * 16" },
        { 109, 0.4f, {}, "0.1000 ( --> Frequency * 2 )" },
        { 109, 0.6f, {}, "0.3000 ( --> Frequency * 4)" },
        { 109, 0.7f, {}, "0.5000 ( ==  Frequency * 8)" },
        { 109, 0.9f, {}, "0.8000" },
        { 111, 0.5f, {}, "0.4000" },
        { 114, 0.75f, {}, "0.5000" },
        { 116, 0.7f, {}, "0.00 dB" },
        { 118, 0.19f, {}, "Low : 0.3 - 30 Hz" },
        { 118, 0.2f, {}, "2 octaves below" },
        { 120, 0.5f, {}, "1 octave below" },
        { 122, 0.6f, {}, "Tuned" },
        { 122, 0.8f, {}, "1 octaves above" },
        { 119, 0.5f, {}, "Synchro 2 -> 1" },
        { 124, 0.0f, {}, "Notch 12dB" },
        { 124, 0.7f, {}, "Low Pass 12 dB" },
        { 125, 0.5f, {}, "S&H Trigg" },
        { 126, 0.5f, {}, "KeyBoard Trigg" },
        { 130, 0.5f, {}, "Link 5-6 -> 3-4" },
        { 136, 0.5f, { { 138, 0.0f } }, "200.00 ms" },
        { 137, 0.5f, { { 138, 1.0f } }, "Tempo*2.0" },
        { 138, 0.6f, {}, "Midi Sync" },
        { 142, 0.0f, {}, "Midi Sync" },
        { 147, 0.2f, {}, "Bus 3 (reset/skip function)" },
        { 147, 0.5f, {}, "Bus 2" },
        { 162, 2.0f / 3.0f, {}, "Bus 1" },
        { 163, 0.5f, {}, "8/2" },
        { 164, 0.5f, {}, "Random" },
        { 168, 0.4f, {}, "Off" },
        { 169, 0.5f, {}, "Off" },
        { 170, 0.5f, {}, "Gate" },
        { 172, 0.2f, {}, "Keyboard Hold" },
        { 175, 0.7f, {}, "Legato" },
        { 176, 0.5f, {}, "On" },
        { 177, 0.0f, {}, "1 semi-tone" },
        { 177, 0.1f, {}, "5 semi-tones" },
        { 177, 11.5f / 47.0f, {}, "1 octave" },
        { 177, 0.5f, {}, "2 octaves" },
        { 177, 1.0f, {}, "4 octaves" },
        { 177, 1e30f, {}, "4 octaves" },
        { 177, kNaN, {}, "1 semi-tone" },
        { 253, 0.2f, {}, "Polyphonic" },
        { 253, 0.5f, { { 254, 3.0f } }, "Unison 4 Voices" },
        { 253, 0.5f, { { 254, 1e9f } }, "Unison 32 Voices" },
        { 253, 0.9f, {}, "Monophonic" },
        { 255, 0.5f, {}, "Off" },
        { 121, 0.5f, {}, nullptr },
        { 139, 1.0f, {}, nullptr },
        { 200, 5.0f, {}, nullptr },
        { 254, 0.5f, {}, nullptr },
        { 263, 1.0f, {}, nullptr },
    };
    // A null expectation is turned into the same "(none)" that valueText returns, so both outcomes
    // go through one comparison. That comparison is by content, because one side is a std::string.
    for (const TextCase& c : cases)
        EXPECT_EQ (c.expected != nullptr ? c.expected : "(none)", valueText (c)) << "index " << c.index << " word " << c.word;
}

// Fills every stored parameter with one extreme word at a time, so words that steer another
// parameter's text are extreme as well.
TEST (ValueTexts, NeverWritePastTheBuffer)
{
    // The largest magnitudes need 39 digits before the decimal point in fixed notation, far more
    // than a host text holds; the others probe NaN, infinity and values outside 0..1.
    const float words[] = { 3.4e38f, -3.4e38f, kNaN, std::numeric_limits<float>::infinity(), 1e9f, -7.0f };
    for (float word : words)
    {
        ProgramBlock block {};
        makeDefaultProgram (block);
        // Some indexes have no word and give null, hence the check before writing.
        for (int i = 0; i < param::kCount; ++i)
            if (float* w = parameterWord (block, i))
                *w = word;

        // Starts one below the first index and ends one past the last, so out-of-range indexes are
        // formatted too.
        for (int i = -1; i <= param::kCount; ++i)
        {
            // The four bytes beyond kHostTextSize are never offered to the callee; they must still
            // hold '#' afterwards.
            char text[kHostTextSize + 4];
            std::memset (text, '#', sizeof (text));
            formatParameterValue (block, i, text, kHostTextSize);
            getParameterDisplay (block, i, text, kHostTextSize);
            // Measures what getParameterDisplay left, since it writes second into the same buffer.
            // The limit leaves room for the terminator.
            EXPECT_LE (std::strlen (text), kHostTextSize - 1);
            // Covers both calls above, as neither may touch these bytes.
            for (std::size_t k = kHostTextSize; k < sizeof (text); ++k)
                ASSERT_EQ ('#', text[k]) << "index " << i;
        }
    }
}

TEST (ParameterNames, HostNamesFitTheirBuffer)
{
    char text[kHostTextSize + 4];
    // Filled once only: the markers are checked at the end of the test and so cover every call
    // that writes to this buffer.
    std::memset (text, '#', sizeof (text));

    getParameterName (171, text, kHostTextSize);
    EXPECT_STREQ ("VoicDetu", text);
    getParameterName (0, text, kHostTextSize);
    EXPECT_STREQ ("WidthO1", text);
    getParameterName (115, text, kHostTextSize);
    EXPECT_STREQ ("WheelMod", text);
    getParameterName (118, text, kHostTextSize);
    EXPECT_STREQ ("Param 11", text);   // "Param 118" cut to the host's eight characters

    // Large enough for the whole fallback name, which shows that the cut above comes from the
    // buffer size and not from the name itself.
    char wide[32];
    getParameterName (118, wide, sizeof (wide));
    EXPECT_STREQ ("Param 118", wide);
    getParameterName (-5, wide, sizeof (wide));
    EXPECT_STREQ ("Param -5", wide);

    getParameterLabel (7, text, kHostTextSize);
    EXPECT_STREQ (" %", text);

    // Four decimals are shown while they fit. 123456 with four decimals would take eleven
    // characters, and the first eight of them are what remains.
    ProgramBlock block {};
    *parameterWord (block, 5) = 0.25f;
    getParameterDisplay (block, 5, text, kHostTextSize);
    EXPECT_STREQ ("0.2500", text);
    *parameterWord (block, 5) = 123456.0f;
    getParameterDisplay (block, 5, text, kHostTextSize);
    EXPECT_STREQ ("123456.0", text);

    for (std::size_t k = kHostTextSize; k < sizeof (text); ++k)
        EXPECT_EQ ('#', text[k]);

    // Automatable parameters must have a real name, not the "Param n" fallback, and one short
    // enough to reach the host uncut. Since index 118 uses the fallback, raising the count past
    // 118 fails here until that index is named.
    for (int i = 0; i < param::kAutomatableCount; ++i)
    {
        getParameterName (i, wide, sizeof (wide));
        EXPECT_NE (0, std::strncmp (wide, "Param", 5)) << "index " << i;
        EXPECT_LE (std::strlen (wide), 8u) << "index " << i;
    }
}

TEST (ParameterNames, FileKeysAndDisplayNames)
{
    // Keys are compared letter for letter, so tidying a spelling such as CUTOFFF_NOISE or
    // SYNCHRO_SEQUENCEUR breaks this test.
    const std::pair<int, const char*> keys[] = {
        { 0, "WIDTH_OSC1" }, { 23, "AMOUNT_PWM_OSC3" }, { 54, "CUTOFFF_NOISE" }, { 117, "TUNE_GENERAL" },
        { 165, "SYNCHRO_SEQUENCEUR" }, { 177, "COARSE_BENDER_OSC" }, { 178, "IN_FM1_OSC1" }, { 192, "IN_PWM_OSC3" },
        { 207, "MODE_AM1_VCA" }, { 213, "IN_PAN_MIXER" }, { 231, "IN_AM_1_VOLTAGE_PROCESSOR" },
        { 239, "IN_EXTERNE_VIBRATO" }, { 252, "IN_LATCH_KEYBOARD" }, { 253, "MONO_UNI_POLY" },
        { 262, "COURBE4_TRACKING" }, { 263, "TRAPPE_EFFETS" },
    };
    for (const auto& [index, key] : keys)
        EXPECT_STREQ (key, parameterFileKey (index)) << "index " << index;

    // Giving a key to one of the indexes listed below, or taking one from another index, changes
    // this count.
    int withoutKey = 0;
    for (int i = 0; i < param::kCount; ++i)
        if (parameterFileKey (i) == nullptr)
            ++withoutKey;
    EXPECT_EQ (11, withoutKey);   // 114, 115, 166-168, 173, 176, 256-258, 264
    EXPECT_EQ (nullptr, parameterFileKey (265));
    EXPECT_EQ (nullptr, parameterFileKey (-1));

    // Display names differ from file keys in how they report absence: an empty string, never null
    // in these cases, even for an index as far out as 100000. Index 200 has a file key but no
    // display name.
    EXPECT_STREQ ("Amount Audio In3 Filter", getParameterDisplayName (30));
    EXPECT_STREQ ("Amount AM 7-8 Volt. Proc.", getParameterDisplayName (69));
    EXPECT_STREQ ("Sequencer Bus Switch 16", getParameterDisplayName (162));
    EXPECT_STREQ ("Keyb. Repeat", getParameterDisplayName (255));
    EXPECT_STREQ ("", getParameterDisplayName (200));
    EXPECT_STREQ ("", getParameterDisplayName (173));
    EXPECT_STREQ ("", getParameterDisplayName (264));
    EXPECT_STREQ ("", getParameterDisplayName (100000));
}
