// Preset parameter files: the text a program is saved as, and how files are read back.

#include "support/NumericLocale.h"
#include "support/RealtimeWatch.h"
#include "support/StoreFixture.h"

#include <CJuceFileIO.h>
#include <ParameterFile.h>
#include <ParameterFileReader.h>
#include <ParameterIndex.h>
#include <ParameterNames.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

using namespace vornix;

namespace {

// Gathers what the tests share: the default program, the golden one built on it, and two load
// helpers that pass the text through a real file under dataRoot, so opening and parsing are tested
// together.
class ParameterFileTest : public test::StoreFixture
{
protected:
    static ProgramBlock defaultProgram()
    {
        // The braces zero the block's fields before makeDefaultProgram fills it; comparisons of
        // whole blocks with memcmp rely on both sides starting alike.
        ProgramBlock block {};
        makeDefaultProgram (block);
        return block;
    }

    /** The program of the golden file: the default with a few values, cables and a curve. */
    static ProgramBlock goldenProgram()
    {
        ProgramBlock block = defaultProgram();
        *parameterWord (block, 0) = 0.5f;
        *parameterWord (block, 11) = 0.25f;
        *parameterWord (block, 26) = 0.3f;
        *parameterWord (block, 178) = 5.0f;
        *parameterWord (block, 179) = -2.0f;
        // Tables count from 0 while the keys count from 1: table 1 is the one a file names
        // COURBE2_TRACKING.
        float* curve = curveTable (block, 1);
        curve[0] = 0.25f;
        curve[1] = 0.5f;
        curve[2] = 1.0f;
        return block;
    }

    static std::string goldenFile()
    {
        // loadFileAsString gives an empty string when the file cannot be read, so the writing test
        // first asserts that the text is not empty.
        return juce::File (VORNIX_PRESETS_FIXTURES).getChildFile ("parametres-golden.txt").loadFileAsString().toStdString();
    }

    /** Reads text as a parameter file over the default program. */
    bool load (const std::string& text, ProgramBlock& block, PresetAttributes& attributes)
    {
        writeBytes ("Parametres", text);
        // The block is reset before each read because a file changes only what it names; an index
        // without a line keeps its default value.
        block = defaultProgram();
        ParameterFileReader reader;
        EXPECT_TRUE (reader.open (dataRoot.getFullPathName().toRawUTF8(), "Parametres"));
        return parameterFile::read (reader, block, attributes);
    }

    // For tests that do not look at the attributes. A failed read is recorded as a failure, but
    // the block is still returned and the caller's checks still run.
    ProgramBlock load (const std::string& text)
    {
        ProgramBlock block {};
        PresetAttributes attributes;
        EXPECT_TRUE (load (text, block, attributes));
        return block;
    }
};

TEST_F (ParameterFileTest, WritesTheGoldenFileWhateverTheLocale)
{
    PresetAttributes attributes;
    // An attribute is handed over without the @ATTR mark that precedes it in a file, and getLine
    // gives it back in the same form.
    attributes.parseLine ("author=me");
    const std::string expected = goldenFile();
    ASSERT_FALSE (expected.empty());

    EXPECT_EQ (expected, parameterFile::format (goldenProgram(), "Bank1", "Sub1", "Lead1", attributes));

    // Stays in force until the end of the test. Formatting that followed the locale would now
    // write 0,5 where the file needs 0.5.
    test::CommaLocale comma;
    EXPECT_EQ (expected, parameterFile::format (goldenProgram(), "Bank1", "Sub1", "Lead1", attributes));
}

TEST_F (ParameterFileTest, ReadsTheGoldenFileBackWhateverTheLocale)
{
    // Set before the load, so that parsing runs under it too; a parser that followed the locale
    // would stop at the decimal point.
    test::CommaLocale comma;
    ProgramBlock block {};
    PresetAttributes attributes;
    ASSERT_TRUE (load (goldenFile(), block, attributes));

    const ProgramBlock expected = goldenProgram();
    // Bitwise equality can be asked for because the golden values survive being printed and
    // parsed; the next test allows a tolerance for longer ones.
    EXPECT_EQ (0, std::memcmp (expected.words, block.words, sizeof (block.words)));
    EXPECT_EQ (0, std::memcmp (expected.curves, block.curves, sizeof (block.curves)));
    ASSERT_EQ (1, attributes.size());
    EXPECT_STREQ ("author=me", attributes.getLine (0));
}

TEST_F (ParameterFileTest, EveryWordComesBackToSevenDigitsAndScrambledOnesExactly)
{
    ProgramBlock block = defaultProgram();
    for (int i = 0; i < param::kCount; ++i)
    {
        // An index may have no word, hence the null check. Cables are left out because they hold a
        // jack number, which a sine value would not be.
        if (float* word = parameterWord (block, i); word != nullptr && ! param::isCable (i))
            *word = std::sin ((float) i * 1.7f) * 1.37f;   // values of nine and more digits
    }
    // Each table gets its own slope, so points read into the wrong table would show: at p = 100,
    // table 0 holds 0.1 - 0.3 = -0.2 and table 3 holds 0.4 - 0.3 = 0.1.
    for (int n = 0; n < 4; ++n)
        for (int p = 0; p < kCurvePointCount; ++p)
            curveTable (block, n)[p] = (float) (p * (n + 1)) / 1000.0f - 0.3f;
    *parameterWord (block, 11) = std::nextafter (1.0f, 2.0f);
    *parameterWord (block, 22) = -0.0f;
    *parameterWord (block, 178) = 62.0f;
    *parameterWord (block, 179) = -2.5f;
    *parameterWord (block, 180) = -7.0f;

    // The five words set last are edge cases: the float just above 1.0, a negative zero, a cable
    // with a jack number, and two cables whose values are no jack numbers.
    const ProgramBlock loaded = load (parameterFile::format (block, "B", "S", "P", PresetAttributes()));

    for (int i = 0; i < param::kCount; ++i)
    {
        const float* expected = parameterWord (block, i);
        // An index without a word or without a key in the file cannot make the round trip, so
        // there is nothing to compare.
        if (expected == nullptr || parameterFileKey (i) == nullptr)
            continue;
        const float got = getParameterValue (loaded, i);
        if (parameterFile::isScrambledIndex (i))
        {
            // Comparing bytes is stricter than ==, which would accept 0.0 for -0.0. A scrambled
            // value travels as its four bytes, so no digit may be lost.
            EXPECT_EQ (0, std::memcmp (expected, &got, sizeof (float))) << i;
        }
        else if (! param::isCable (i))
        {
            // Rounding to seven significant digits moves a value by at most 5e-7 of its size, so
            // 1e-6 leaves room for the float conversion. The small absolute part keeps the
            // tolerance above zero when the expected value is 0.
            EXPECT_NEAR (*expected, got, 1e-6f * std::fabs (*expected) + 1e-12f) << i;
        }
    }
    EXPECT_EQ (62.0f, getParameterValue (loaded, 178));
    // Cable values that name no jack come back as one of two fixed values: -2.5 as -2, which
    // UNCONNECTED also reads as, and -7 as -1, which None also reads as.
    EXPECT_EQ (-2.0f, getParameterValue (loaded, 179));
    EXPECT_EQ (-1.0f, getParameterValue (loaded, 180));
    for (int n = 0; n < 4; ++n)
        for (int p = 0; p < kCurvePointCount; ++p)
            EXPECT_NEAR (curveTable (block, n)[p], curveTable (loaded, n)[p], 1e-6f) << n << " " << p;
}

TEST_F (ParameterFileTest, ReadsFilesAsTheyComeFromUsersAndOlderVersions)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::function<void (const ProgramBlock&)> check;
    };

    const auto curve = [] (const ProgramBlock& b, int n) { return curveTable (b, n); };
    const auto repeated = [] (const std::string& line, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += line;
        return text;
    };

    // A scrambled index can be written in two ways, both covered here: one number with a decimal
    // point, taken as it is, or four lines under the same key, each with the integer code of one
    // byte of the float.
    const Case cases[] = {
        { "a comment line, then a scrambled index as a plain number",
          "# written by hand\nWIDTH_OSC1 5.000000e-01\n",
          [] (const ProgramBlock& b) { EXPECT_EQ (0.5f, getParameterValue (b, 0)); } },
        { "a scrambled index with a decimal point reads directly",
          "AMOUNT_FM1_OSC2 2.500000e-01\nRESONANCE_FILTER 3.000000e-001\n",
          [] (const ProgramBlock& b) {
              // Exponents of two and of three digits read alike: 3.000000e-001 must give exactly
              // 0.3f.
              EXPECT_EQ (0.25f, getParameterValue (b, 11));
              EXPECT_EQ (0.3f, getParameterValue (b, 26));
          } },
        { "cables by jack name, None, an unknown name and UNCONNECTED",
          "IN_FM1_OSC1 OUTPUT_SINE_OSC2\nIN_FM2_OSC1 None\nIN_FM3_OSC1 OUTPUT_GONE\nIN_FM4_OSC1 UNCONNECTED\nIN_PWM_OSC1 OUTPUT_KEYB_TRIGG\n",
          [] (const ProgramBlock& b) {
              // A known jack name gives its number, here 5 and 56. An unknown name reads like
              // None, as -1, and not as the default cable, while UNCONNECTED has its own value,
              // -2.
              EXPECT_EQ (5.0f, getParameterValue (b, 178));
              EXPECT_EQ (-1.0f, getParameterValue (b, 179));
              EXPECT_EQ (-1.0f, getParameterValue (b, 180));
              EXPECT_EQ (-2.0f, getParameterValue (b, 181));
              EXPECT_EQ (56.0f, getParameterValue (b, 182));
          } },
        { "a curve of three points leaves the others at 0",
          "COURBE2_TRACKING 3.0\n0.1\n0.2\n0.3\nTRAPPE_EFFETS 1.0\n",
          [curve] (const ProgramBlock& b) {
              // The count on the key line is 3, so three points are read and the fourth is 0, not
              // the default curve's value. The key after them shows that reading stopped at the
              // right place.
              EXPECT_EQ (0.1f, curve (b, 1)[0]);
              EXPECT_EQ (0.3f, curve (b, 1)[2]);
              EXPECT_EQ (0.0f, curve (b, 1)[3]);
              EXPECT_EQ (1.0f, getParameterValue (b, 263));
          } },
        { "a curve count above 255 reads 255 points, and the next word is a key",
          "COURBE1_TRACKING 300\n" + repeated ("1.0\n", 255) + "RESONANCE_FILTER 0.75\n",
          [curve] (const ProgramBlock& b) {
              // The count of 300 is cut to 255, and the text holds just that many points. A reader
              // that trusted the count would swallow the RESONANCE_FILTER line as a point, and
              // index 26 would not become 0.75.
              EXPECT_EQ (1.0f, curve (b, 0)[254]);
              EXPECT_EQ (0.75f, getParameterValue (b, 26));
          } },
        { "a file ending inside a curve keeps what it read",
          "COURBE3_TRACKING 2.550000e+002 \n0.5\n0.25",
          [curve] (const ProgramBlock& b) {
              // The count promises 255 points but two follow. The points that were read are kept,
              // the next is 0, and the load still reports success.
              EXPECT_EQ (0.5f, curve (b, 2)[0]);
              EXPECT_EQ (0.25f, curve (b, 2)[1]);
              EXPECT_EQ (0.0f, curve (b, 2)[2]);
          } },
        { "@ATTR after the first key is a key that no index has",
          "RESONANCE_FILTER 0.5\n@ATTR x=1\nNOTCH_FREQ_FILTER 0.25\n",
          [] (const ProgramBlock& b) {
              // The first key ends the header. After it @ATTR is read as an unknown key and x=1 as
              // its value, so the pairs stay in step and NOTCH_FREQ_FILTER is seen as a key again.
              EXPECT_EQ (0.5f, getParameterValue (b, 26));
              EXPECT_EQ (0.25f, getParameterValue (b, 27));
          } },
        { "keys no index has are read past; a value that is no number reads 0; CR LF lines",
          "UNKNOWN_KEY 0.9\r\nRESONANCE_FILTER abc\r\nNOTCH_FREQ_FILTER 0.125\r\n",
          [] (const ProgramBlock& b) {
              // The value abc gives 0 rather than leaving the default, and the carriage return
              // does not become part of 0.125.
              EXPECT_EQ (0.0f, getParameterValue (b, 26));
              EXPECT_EQ (0.125f, getParameterValue (b, 27));
          } },
        { "scrambled codes that no byte gives read as the nearest byte, safely",
          "WIDTH_OSC1 -5\nWIDTH_OSC1 99999999\nWIDTH_OSC1 x\nWIDTH_OSC1 300\n",
          [] (const ProgramBlock& b) {
              // Byte by byte, lowest first, code = byte * multiplier + offset with the
              // multipliers 37, 53, 41, 61 and the offsets 17, 29, 7, 43: (-5 - 17) / 37 is
              // below any byte: 0; (99999999 - 29) / 53 above any: 255; "x" reads as code 0,
              // (0 - 7) / 41: 0; (300 - 43) / 61 = 4.2: 4.
              std::uint32_t bits = 0;
              // The word is looked at as bits because the four codes build a float byte by byte;
              // as a number the result would be hard to check. memcpy reads the bits without
              // breaking the aliasing rules.
              std::memcpy (&bits, &b.words[parameterWordSlot (0)], sizeof (bits));
              // The four lines give the bytes 0x00, 0xff, 0x00 and 0x04, and the last line is the
              // highest byte of the word.
              EXPECT_EQ (0x0400ff00u, bits);
          } },
        { "an empty file is the default program", "",
          [] (const ProgramBlock& b) {
              const ProgramBlock initial = defaultProgram();
              EXPECT_EQ (0, std::memcmp (&b, &initial, sizeof (b)));
          } },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case loads over a new default program, so no value carries over from the case
        // before.
        c.check (load (c.text));
    }
}

TEST_F (ParameterFileTest, HeaderAndAttributeLinesComeOnlyBeforeTheFirstKey)
{
    ProgramBlock block {};
    PresetAttributes attributes;
    ASSERT_TRUE (load ("Nom du fichier      : A\n@ATTR k=1\n# note\n@ATTR k=2\n@ATTR kind=pad\n@ATTR broken\nWIDTH_OSC2 0.25\n@ATTR late=1\n",
                       block, attributes));
    // Two of the five @ATTR lines count. k=2 repeats a name and the first one wins, broken has no
    // equals sign, and late=1 comes after the first key. The title and the # line are passed over.
    ASSERT_EQ (2, attributes.size());
    EXPECT_STREQ ("k=1", attributes.getLine (0));
    EXPECT_STREQ ("kind=pad", attributes.getLine (1));
    // The key that ends the header is itself read as a parameter, not lost.
    EXPECT_EQ (0.25f, getParameterValue (block, 8));
}

TEST_F (ParameterFileTest, OnlyARegularFileOfBoundedSizeOpens)
{
    const auto folder = dataRoot.getFullPathName();
    // One reader serves all the attempts, so a refused open must leave it able to open the next
    // file.
    ParameterFileReader reader;

    file ("Folder").createDirectory();
    EXPECT_FALSE (reader.open (folder.toRawUTF8(), "Folder"));
    EXPECT_FALSE (reader.open (folder.toRawUTF8(), "missing"));
    EXPECT_FALSE (reader.open (folder.toRawUTF8(), nullptr));
    EXPECT_FALSE (reader.open (nullptr, "Parametres"));

    // The limit is inclusive: a file of exactly maxParameterFileSize bytes opens, and one byte
    // more is refused.
    writeBytes ("Parametres", std::string ((size_t) CCPFileIO::maxParameterFileSize, ' '));
    EXPECT_TRUE (reader.open (folder.toRawUTF8(), "Parametres"));
    writeBytes ("Parametres", std::string ((size_t) CCPFileIO::maxParameterFileSize + 1, ' '));
    EXPECT_FALSE (reader.open (folder.toRawUTF8(), "Parametres"));
}

TEST_F (ParameterFileTest, ReadingAllocatesNothingAndTakesNoLock)
{
    // The path, the file and the block are prepared before the watch starts, since making them may
    // allocate.
    const auto folder = dataRoot.getFullPathName();
    writeBytes ("Parametres", goldenFile());
    ProgramBlock block = defaultProgram();
    PresetAttributes attributes;
    bool read = false;

    {
        // The watched scope covers the reader's whole life: construction, open, read and
        // destruction. The result is kept in read and checked outside, so the test macros add
        // nothing to the counts.
        test::RealtimeWatch watch;
        ParameterFileReader reader;
        read = reader.open (folder.toRawUTF8(), "Parametres") && parameterFile::read (reader, block, attributes);
    }

    EXPECT_TRUE (read);
    EXPECT_EQ (0, test::RealtimeWatch::allocations());
    EXPECT_EQ (0, test::RealtimeWatch::blockingLocks());
}

TEST_F (ParameterFileTest, TheReaderReadsWordsNumbersAndLinesAsTheFileLayerDoes)
{
    // Each script letter is one read: w a word, f a number, i the rest of a line as an
    // integer, s a skipped line. Both readers must give the same results throughout.
    struct Case
    {
        std::string bytes;
        const char* script;
    };

    // Texts with zero bytes are given with a length, because a string made from a plain literal
    // ends at the first zero. Some scripts ask for more than the text holds, so results at the end
    // of the file are compared too, and the 600 letters overflow the 64 byte word buffer.
    const Case cases[] = {
        { "Bass Lead\n", "wwww" },
        { "  \r\n\t Pads\r\n", "ww" },
        { "a{b|c}d~e", "wwwwww" },
        { std::string ("x\x80\xff" "y\xc3\xa9z", 8), "wwww" },
        { std::string ("Name\0rest", 9), "www" },
        { std::string ("  \0Next", 7), "www" },
        { std::string (600, 'w') + " next", "ww" },
        { "WIDTH_OSC1 5.000000e-01\n-2.5e+00 abc\n1e99 7", "wfffffff" },
        { "42 and more\n\n-7\r\nx\n", "iiiii" },
        { "K 12\r\nK   -3\rK 4", "wiwiwii" },
        { "# comment line\nValue", "sws" },
        { "Nom du fichier : x\nA 1", "wswfw" },
        { std::string (300, ' ') + "17\n", "ii" },
        { "", "wfis" },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::PrintToString (c.bytes) + " " + c.script);
        writeBytes ("input", c.bytes);
        // The file layer serves as the reference. Each side opens the file for itself and keeps
        // its own position, so one wrong read also shows in the steps after it.
        auto layer = createFileIO (*paths);
        ASSERT_EQ (0, layer->open ("input", "rb"));
        ParameterFileReader reader;
        ASSERT_TRUE (reader.open (dataRoot.getFullPathName().toRawUTF8(), "input"));

        for (const char* step = c.script; *step != 0; ++step)
        {
            // Both sides start from the same marks. If a failing read changes its output on one
            // side only, the values differ even when the return values agree.
            char expectedWord[64] = "?", gotWord[64] = "?";
            float expectedNumber = -1.0f, gotNumber = -1.0f;
            int expectedInt = -1, gotInt = -1;
            int expected = 0, got = 0;

            switch (*step)
            {
                case 'w': expected = layer->readToken (expectedWord, 64); got = reader.readToken (gotWord, 64); break;
                case 'f': expected = layer->readFloat (expectedNumber); got = reader.readFloat (gotNumber); break;
                case 'i': expected = layer->readInt (expectedInt); got = reader.readInt (gotInt); break;
                default: expected = layer->skipLine(); got = reader.skipLine(); break;
            }

            EXPECT_EQ (expected, got) << *step << (int) (step - c.script);
            EXPECT_STREQ (expectedWord, gotWord);
            // Compared exactly, not nearly. For 1e99, too large for a float, both sides must give
            // the same value, and a NaN would fail since it equals nothing.
            EXPECT_EQ (expectedNumber, gotNumber);
            EXPECT_EQ (expectedInt, gotInt);
        }
    }
}

} // namespace
