/*
 * Turns stored parameter words into the texts a user reads, such as a frequency, a choice or a
 * tempo division. A table built at compile time gives each index a rule: a kind of text and, where
 * the kind needs them, a curve, a format, a set of choices or a second word that affects the text.
 * The formatter looks up the rule, reads the words from the block and branches on the kind. Where
 * a text reports snapping or tuning, it uses the bounds declared with the snapping code, so both
 * must change together.
 */
#include "ValueTexts.h"

#include "ParameterIndex.h"
#include "ParameterSnapping.h"
#include "ValueCurves.h"
#include "WordConversion.h"

#include <array>
#include <cstdio>
#include <initializer_list>

namespace vornix {

namespace {

using Curve = float (*) (float) noexcept;

/** The texts of a selector, one more than its thresholds. */
struct ChoiceTexts
{
    // Points to the shared threshold array and does not copy it, so the array must outlive the
    // texts.
    const float* thresholds;
    int thresholdCount;
    const char* texts[5];
};

// The list should hold N + 1 texts, in order from the lowest position up. Places without a text
// stay null, and more than five would write past the array, which a constant expression rejects at
// compile time.
template <int N>
constexpr ChoiceTexts choice (const float (&thresholds)[N], std::initializer_list<const char*> texts)
{
    ChoiceTexts c { thresholds, N, {} };
    int i = 0;
    for (const char* t : texts)
        c.texts[i++] = t;
    return c;
}

constexpr ChoiceTexts kRangeTexts = choice (kFifths, { "Low : 0.3 - 30 Hz", "2 octaves below", "1 octave below", "Tuned", "1 octaves above" });
constexpr ChoiceTexts kSyncTexts = choice (kHalf, { "Synchro Off", "Synchro 2 -> 1" });
constexpr ChoiceTexts kFilterTypeTexts = choice (kFifths, { "Notch 12dB", "Band Pass 12 dB", "High Pass 12 dB", "Low Pass 12 dB", "Low Pass 24 dB" });
constexpr ChoiceTexts kEnvelopeStartTexts = choice (kHalf, { "KeyBoard Trigg", "S&H Trigg" });
// The order is the reverse of kEnvelopeStartTexts, so the same word reads differently at indexes
// 125 and 126.
constexpr ChoiceTexts kEnvelopeTriggerTexts = choice (kHalf, { "S&H Trigg", "KeyBoard Trigg" });
constexpr ChoiceTexts kLink34Texts = choice (kHalf, { "Off", "Link 3-4 -> 1-2" });
constexpr ChoiceTexts kLink56Texts = choice (kHalf, { "Off", "Link 5-6 -> 3-4" });
constexpr ChoiceTexts kLink78Texts = choice (kHalf, { "Off", "Link 7-8 -> 5-6" });
constexpr ChoiceTexts kSyncModeTexts = choice (kHalf, { "free", "Midi Sync" });
// Reversed against kSyncModeTexts: here a low word means synced. The rate at index 57 therefore
// sets syncedWhenOff, and the two must stay in step.
constexpr ChoiceTexts kSampleHoldModeTexts = choice (kHalf, { "Midi Sync", "free" });
constexpr ChoiceTexts kBusTexts = choice (kThirds, { "Bus 3 (reset/skip function)", "Bus 2", "Bus 1" });
constexpr ChoiceTexts kStepSizeTexts = choice (kHalf, { "16/1", "8/2" });
constexpr ChoiceTexts kOrderTexts = choice (kHalf, { "Sequential", "Random" });
constexpr ChoiceTexts kOnOffTexts = choice (kHalf, { "Off", "On" });
constexpr ChoiceTexts kBus3ModeTexts = choice (kThirds, { "Reset", "Off", "Skip" });
constexpr ChoiceTexts kTriggerModeTexts = choice (kHalf, { "Trigger", "Gate" });
constexpr ChoiceTexts kHoldTexts = choice (kHalf, { "Keyboard Hold", "Off" });
constexpr ChoiceTexts kPlayingModeTexts = choice (kHalf, { "Retrigg", "Legato" });
constexpr ChoiceTexts kAutoRepeatTexts = choice (kThirds, { "On", "Off", "Keyb Gate" });

// Selects the branch in formatParameterValue. A new kind needs a case there, as well as a rule in
// makeTextRules that uses it.
enum class TextKind
{
    None,
    Curve,              ///< format of the curve of the word (or of the word itself)
    Choice,
    OscillatorCoarse,   ///< Hz in the low range, semitones otherwise
    FilterFrequency,
    Resonance,
    Notch,
    FilterFm1,
    Pan,
    NoiseTimbre,
    SyncedRate,         ///< format of the curve while free running, the tempo text while synced
    VoltageMix,
    SequencerStep,
    SequencerFm,
    PitchBend,
    BenderRange,
    VoiceMode
};

// The fields used depend on the kind. The defaults make an index without a rule TextKind::None,
// for which the formatter returns false.
struct TextRule
{
    TextKind kind = TextKind::None;
    Curve curve = nullptr;
    const char* format = nullptr;
    const ChoiceTexts* choice = nullptr;
    int linked = -1;              ///< the word that switches the text (range, type, sync, cable)
    bool syncedWhenOff = false;   ///< SyncedRate: synced while the linked switch is off
};

constexpr TextRule curveText (Curve curve, const char* format) { return { TextKind::Curve, curve, format, nullptr, -1, false }; }
// A null curve makes the formatter print the word itself.
constexpr TextRule wordText() { return { TextKind::Curve, nullptr, "%.4f", nullptr, -1, false }; }
constexpr TextRule choiceText (const ChoiceTexts& c) { return { TextKind::Choice, nullptr, nullptr, &c, -1, false }; }
constexpr TextRule linkedText (TextKind kind, int linked) { return { kind, nullptr, nullptr, nullptr, linked, false }; }
constexpr TextRule syncedText (Curve curve, const char* format, int sync, bool syncedWhenOff = false)
{
    return { TextKind::SyncedRate, curve, format, nullptr, sync, syncedWhenOff };
}

// Builds the whole table at compile time, where an index outside it would be an error instead of a
// stray write. A later assignment to an index replaces an earlier one.
constexpr std::array<TextRule, param::kCount> makeTextRules()
{
    std::array<TextRule, param::kCount> r {};
    auto set = [&r] (std::initializer_list<int> indexes, TextRule rule) {
        for (int i : indexes)
            r[(std::size_t) i] = rule;
    };
    auto setRange = [&r] (int first, int last, TextRule rule) {
        for (int i = first; i <= last; ++i)
            r[(std::size_t) i] = rule;
    };

    set ({ 0, 8, 16 }, curveText (widthCurve, "%.2f"));
    set ({ 1, 9, 17, 117 }, curveText (fineTuneCurve, "%.4f"));
    // The coarse words 2, 10 and 18 are linked to the range selectors 118, 120 and 122, which
    // decide between Hz and semitones.
    for (int n = 0; n < 3; ++n)
        r[(std::size_t) (2 + 8 * n)] = linkedText (TextKind::OscillatorCoarse, 118 + 2 * n);
    const TextRule amount = curveText (amountCurve, "%.4f");
    setRange (3, 7, amount);
    setRange (11, 15, amount);
    setRange (19, 23, amount);
    setRange (28, 32, amount);
    set ({ 34, 35, 42, 43, 44, 45, 46, 47, 49, 50, 52, 53, 85, 113 }, amount);
    // Both words get the same text, the frequency they make together, so an edit of one also
    // changes what the other shows.
    set ({ 24, 25 }, { TextKind::FilterFrequency });
    // Linked to the filter type, because the 24 dB filter has a resonance curve of its own.
    r[26] = linkedText (TextKind::Resonance, 124);
    r[27] = { TextKind::Notch };
    r[33] = linkedText (TextKind::FilterFm1, param::kFilterFm1Cable);
    set ({ 36, 40 }, curveText (attackCurve, "%.2f mS"));
    r[37] = curveText (decayCurve, "%.2f mS");
    set ({ 39, 41 }, curveText (releaseCurve, "%.2f mS"));
    set ({ 38, 55, 56, 62, 63, 64, 65, 74, 75, 76, 77, 83, 87, 89, 90, 112, 115, 171 }, wordText());
    r[48] = { TextKind::Pan };
    r[51] = curveText (timeCurve, "%.2f mS");
    r[54] = { TextKind::NoiseTimbre };
    // The last argument marks the inverted switch: this rate shows a tempo while word 142 is off.
    r[57] = syncedText (rateCurve, "%.2f Hz", 142, true);
    // The curve stays null and the format takes two numbers, the shares of the two inputs.
    r[58] = { TextKind::VoltageMix, nullptr, "In 1:%.4f , In 2:%.4f" };
    r[59] = { TextKind::VoltageMix, nullptr, "In 3:%.4f , In 4:%.4f" };
    r[60] = { TextKind::VoltageMix, nullptr, "In 5:%.4f , In 6:%.4f" };
    r[61] = { TextKind::VoltageMix, nullptr, "In 7:%.4f , In 8:%.4f" };
    setRange (66, 73, curveText (bipolarAmountCurve, "%.4f"));
    r[110] = curveText (bipolarAmountCurve, "%.4f");
    // Rates 78 to 81 pair up in order with their sync switches 143 to 146.
    for (int n = 0; n < 4; ++n)
        r[(std::size_t) (78 + n)] = syncedText (rateCurve, "%.2f Hz", 143 + n);
    r[82] = syncedText (rateCurve, "%.2f Hz", 141);
    r[84] = curveText (delayTimeCurve, "%.2f ms");
    r[86] = curveText (lowFrequencyCurve, "%.2f Hz");
    set ({ 88, 91 }, curveText (mixCurve, "%.4f"));
    setRange (92, 107, { TextKind::SequencerStep });
    r[108] = syncedText (rateCurve, "%.2f Hz", param::kSequencerSync);
    // Linked to the same switch as the sequencer rate above, as the synced state changes both
    // texts.
    r[109] = linkedText (TextKind::SequencerFm, param::kSequencerSync);
    r[111] = curveText (sequencerWidthCurve, "%.4f");
    r[114] = { TextKind::PitchBend };
    r[116] = curveText (volumeCurve, "%.2f dB");
    set ({ 118, 120, 122 }, choiceText (kRangeTexts));
    r[119] = choiceText (kSyncTexts);
    r[124] = choiceText (kFilterTypeTexts);
    r[125] = choiceText (kEnvelopeStartTexts);
    r[126] = choiceText (kEnvelopeTriggerTexts);
    r[129] = choiceText (kLink34Texts);
    r[130] = choiceText (kLink56Texts);
    r[131] = choiceText (kLink78Texts);
    // Two delay times share the single sync switch 138.
    set ({ 136, 137 }, syncedText (delayTimeCurve, "%.2f ms", 138));
    set ({ 138, 141, 165 }, choiceText (kSyncModeTexts));
    r[142] = choiceText (kSampleHoldModeTexts);
    setRange (147, 162, choiceText (kBusTexts));
    r[163] = choiceText (kStepSizeTexts);
    r[164] = choiceText (kOrderTexts);
    set ({ 168, 174, 176 }, choiceText (kOnOffTexts));
    r[169] = choiceText (kBus3ModeTexts);
    r[170] = choiceText (kTriggerModeTexts);
    r[172] = choiceText (kHoldTexts);
    r[175] = choiceText (kPlayingModeTexts);
    r[177] = { TextKind::BenderRange };
    // Word 254 is linked for the voice count that the unison text shows.
    r[253] = linkedText (TextKind::VoiceMode, 254);
    r[255] = choiceText (kAutoRepeatTexts);
    return r;
}

constexpr std::array<TextRule, param::kCount> kTextRules = makeTextRules();

// Follows the same table and bounds as snapSequencerFmAmount, so the text names the multiple that
// the word would snap to. Synced, an amount of 0.2 is below 0.215 and reads "Frequency * 2".
void formatSequencerFm (float word, bool synced, char* text, std::size_t size) noexcept
{
    const float a = amountCurve (word);
    if (synced)
    {
        const char* label = kFrequencyMultiples[kFrequencyMultipleCount - 1].syncedText;
        if (a < kNoModulationBelow)
            label = "No Modulation";
        else
            for (const FrequencyMultiple& m : kFrequencyMultiples)
                if (a < m.syncedUpper)
                {
                    label = m.syncedText;
                    break;
                }
        std::snprintf (text, size, "%s", label);
        return;
    }
    // Kept for amounts past the last window: free running, 0.7 shows as plain "0.7000".
    const char* format = "%.4f";
    // Windows are tested in rising order, so an amount at or below a window's low end is on its
    // way to that one. 0.15 shows the approach to Frequency * 2, while 0.2 has passed that window
    // and shows the approach to Frequency * 3. Both ends are exclusive, as in the snapping.
    for (const FrequencyMultiple& m : kFrequencyMultiples)
    {
        if (a <= m.low)
        {
            format = m.approachText;
            break;
        }
        if (a < m.high)
        {
            format = m.lockedText;
            break;
        }
    }
    std::snprintf (text, size, format, (double) a);
}

void formatBenderRange (float word, char* text, std::size_t size) noexcept
{
    // Spreads the word over 1 to 48 semitones: 0 gives 1, 0.5 gives 1 + 23 = 24 or "2 octaves",
    // and 1 gives 48.
    const int n = 1 + wordToInt (47.0f * word, 0, 47, 0);
    switch (n)
    {
        case 1: std::snprintf (text, size, "%d semi-tone", n); break;
        case 12: std::snprintf (text, size, "1 octave"); break;
        case 24: std::snprintf (text, size, "2 octaves"); break;
        case 36: std::snprintf (text, size, "3 octaves"); break;
        case 48: std::snprintf (text, size, "4 octaves"); break;
        default: std::snprintf (text, size, "%d semi-tones", n); break;
    }
}

} // namespace

// Negative codes are divisors and are printed without their sign: word 0.25 has code -4 and reads
// "Tempo/4.0", 0.4375 reads "Tempo", and 0.5 has code 2 and reads "Tempo*2.0".
void formatTempoText (float word, char* text, std::size_t size) noexcept
{
    const int n = syncDivision (word);
    if (n < 0)
        std::snprintf (text, size, "Tempo/%.1f", (double) -n);
    else if (n == 1)
        std::snprintf (text, size, "Tempo");
    else
        std::snprintf (text, size, "Tempo*%.1f", (double) n);
}

// Returns false, with text left untouched, for an index out of range, no buffer or an index
// without a rule, so the caller must check the result before showing text.
bool formatParameterValue (const ProgramBlock& block, int index, char* text, std::size_t size) noexcept
{
    if (index < 0 || index >= param::kCount || text == nullptr || size == 0)
        return false;
    const TextRule& rule = kTextRules[(std::size_t) index];
    // Words are read one at a time, so a text made from two of them can mix values from before and
    // after an edit on another thread.
    const auto w = [&block] (int i) { return getParameterValue (block, i); };
    const float x = w (index);

    switch (rule.kind)
    {
        case TextKind::None:
            return false;
        case TextKind::Curve:
            std::snprintf (text, size, rule.format, (double) (rule.curve != nullptr ? rule.curve (x) : x));
            break;
        case TextKind::Choice:
            // The position counts from 0 up to the number of thresholds, which is why a selector
            // needs one text more than it has thresholds.
            std::snprintf (text, size, "%s", rule.choice->texts[selectorPosition (x, rule.choice->thresholds, rule.choice->thresholdCount)]);
            break;
        // In the other ranges the word spreads over 49 semitone steps around the middle: 0.5 gives
        // 24 - 24 and reads "+0 semi-tones".
        case TextKind::OscillatorCoarse:
            // The text changes to Hz at 1/6 while the oscillator enters its low range at 0.2.
            if (w (rule.linked) < 1.0f / 6.0f)
                std::snprintf (text, size, "%.4f Hz", (double) lowFrequencyCurve (x));
            else
                std::snprintf (text, size, "%+d semi-tones", wordToInt (48.0f * x, 0, 48, 0) - 24);
            break;
        // Reads both words whichever index was asked for. With 24 and 25 both at 0.5 the text is
        // 300 Hz times 1, "300.0000 Hz".
        case TextKind::FilterFrequency:
            std::snprintf (text, size, "%.4f Hz", (double) (cutoffCurve (w (25)) * fineTuneCurve (w (24))));
            break;
        // Position 4 is the 24 dB low pass. The factor 0.05 brings both curves' top of 20 down to
        // 1: word 0.5 reads 0.95 with that filter and 0.10 with the others.
        case TextKind::Resonance:
            std::snprintf (text, size, "%.2f", (double) (0.05f * (selectorPosition (w (rule.linked), kFifths) == 4 ? resonance24Curve (x) : resonanceCurve (x))));
            break;
        case TextKind::Notch:
            std::snprintf (text, size, x > 0.495f && x < 0.505f ? "%.4f (Notch)" : "%.4f", (double) notchCurve (x));
            break;
        // The tuning hints depend on the default cable, stored as exactly -1; with another source
        // the plain amount is shown. The window is the one isFilterFmTuned tests, with both ends
        // outside it, and the arrows tell which way to turn.
        case TextKind::FilterFm1:
        {
            const float a = amountCurve (x);
            const char* format = "%.4f";
            if (w (rule.linked) == -1.0f)
                format = a > kTunedAmountLow && a < kTunedAmountHigh ? "%.4f (** Tuned **)"
                       : a <= kTunedAmountLow                         ? "%.4f ( --> Tuned )"
                                                                      : "%.4f ( <-- Tuned )";
            std::snprintf (text, size, format, (double) a);
            break;
        }
        // The two sides add up to 1: word 0.3 reads "Left:0.70 Right:0.30".
        case TextKind::Pan:
        {
            const float p = panCurve (x);
            std::snprintf (text, size, "Left:%.2f Right:%.2f", (double) (1.0f - p), (double) p);
            break;
        }
        // The number printed is the word itself, not the value of noiseTimbreCurve.
        case TextKind::NoiseTimbre:
            std::snprintf (text, size,
                           x < 0.25f                ? "Low Freq.Noise: %.2f"
                           : x > 0.25f && x < 0.5f ? "    Pink Noise: %.2f"
                                                    : "   White Noise: %.2f",
                           (double) x);
            break;
        case TextKind::SyncedRate:
            // The comparison flips the switch's meaning for rules with syncedWhenOff; for the
            // others, on means synced.
            if (isOn (w (rule.linked)) != rule.syncedWhenOff)
                formatTempoText (x, text, size);
            else
                std::snprintf (text, size, rule.format, (double) rule.curve (x));
            break;
        // The word is the second input's share: 0.25 at index 58 reads "In 1:0.7500 , In
        // 2:0.2500".
        case TextKind::VoltageMix:
            std::snprintf (text, size, rule.format, (double) (1.0f - x), (double) x);
            break;
        case TextKind::SequencerStep:
        {
            const float s = 48.0f * x - 24.0f;
            // Half a step is added away from zero before the conversion drops the fraction, which
            // rounds to the nearest semitone on both sides of the middle. Word 0.75 gives +12, and
            // 0.49 gives -0.48, which becomes 0.
            const int semitones = wordToInt (x >= 0.5f ? s + 0.5f : s - 0.5f, -24, 24, 0);
            std::snprintf (text, size, "%.4f : %+d semi-tone", (double) x, semitones);
            break;
        }
        case TextKind::SequencerFm:
            formatSequencerFm (x, isOn (w (rule.linked)), text, size);
            break;
        // Recentres the word to -1..1, so the middle position 0.5 reads 0.0000.
        case TextKind::PitchBend:
            std::snprintf (text, size, "%.4f", (double) (2.0f * x - 1.0f));
            break;
        case TextKind::BenderRange:
            formatBenderRange (x, text, size);
            break;
        case TextKind::VoiceMode:
            switch (selectorPosition (x, kThirds))
            {
                case 0: std::snprintf (text, size, "Polyphonic"); break;
                case 1: std::snprintf (text, size, "Unison %d Voices", wordToInt (w (rule.linked) + 1.0f, 1, 32, 1)); break;
                default: std::snprintf (text, size, "Monophonic"); break;
            }
            break;
    }
    return true;
}

// Prints the stored word with no curve, rule or unit, unlike formatParameterValue. An index
// without a word reads as 0, so it still gets a text, "0.0000".
void getParameterDisplay (const ProgramBlock& block, int index, char* text, std::size_t size) noexcept
{
    std::snprintf (text, size, "%.4f", (double) getParameterValue (block, index));
}

} // namespace vornix
