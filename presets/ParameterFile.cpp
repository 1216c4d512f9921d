/*
 * Writes a ProgramBlock and its attributes as text and reads them back. format puts out name
 * lines, attribute lines, then a key and value per parameter in index order; read takes the same
 * text word by word, first the header and then keys, each handed to readValue. A value has one of
 * four forms: a plain number, a cable's text, a curve with its point count, or four scrambled byte
 * codes. Both directions choose the scrambled form through isScrambledIndex, so writer and reader
 * must change together.
 */
#include "ParameterFile.h"

#include "CCPFileIO.h"
#include "NumberText.h"
#include "ParameterFields.h"
#include "ParameterFileReader.h"
#include "ParameterIndex.h"
#include "WordConversion.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace vornix::parameterFile {

namespace {

/** The per-byte scramble, lowest byte first: code = byte * multiplier + offset. */
constexpr int kMultipliers[4] = { 37, 53, 41, 61 };
constexpr int kOffsets[4] = { 17, 29, 7, 43 };

constexpr int kWordCapacity = 256;
constexpr int kNumberCapacity = 32;

/** A number as the file writes it. */
struct Number
{
    // text starts zeroed, so a number that formatExponent cannot write leaves an empty text.
    explicit Number (double value) noexcept { NumberText::formatExponent (value, text, sizeof (text)); }
    char text[kNumberCapacity] {};
};

void appendLine (std::string& text, const char* key, const char* value, const char* end = "\n")
{
    text += key;
    text += ' ';
    text += value;
    text += end;
}

/** Reads the value of a scrambled index whose first word is already read: a number with a
    decimal point, or the first of four byte codes, each further one on a line of its own
    after the repeated key. False at the end of the file. */
bool readScrambled (ParameterFileReader& reader, const char* first, float& value) noexcept
{
    // The codes are written as whole numbers, so a point in the first word marks an unscrambled
    // value that stands alone, with no further lines to read.
    if (std::strchr (first, '.') != nullptr)
    {
        value = (float) NumberText::parseDouble (first, 0.0);
        return true;
    }

    std::array<int, 4> codes { NumberText::parseInt (first, 0), 0, 0, 0 };
    char key[kWordCapacity];

    // Starts at 1 because first already holds code 0. The repeated key is read only to get past it
    // and is not compared.
    for (size_t i = 1; i < codes.size(); ++i)
        if (reader.readToken (key, kWordCapacity) != CCPFileIO::ok || reader.readInt (codes[i]) != CCPFileIO::ok)
            return false;

    value = unscramble (codes);
    return true;
}

/** Reads a curve's point count and as many points; false at the end of the file. */
bool readCurve (ParameterFileReader& reader, float* points) noexcept
{
    float count = 0.0f;

    if (reader.readFloat (count) != CCPFileIO::ok)
        return false;

    const int n = wordToInt (count, 0, kCurvePointCount, 0);

    // A count below kCurvePointCount leaves the remaining points as they were.
    for (int i = 0; i < n; ++i)
        if (reader.readFloat (points[i]) != CCPFileIO::ok)
            return false;

    return true;
}

/** Reads the value of key into program; false at the end of the file. */
bool readValue (ParameterFileReader& reader, const char* key, ProgramBlock& program) noexcept
{
    int index = -1;
    const int kind = parameterIndexFromName (key, index);
    float value = 0.0f;

    // Curve kinds run downwards from kFirstCurve: kFirstCurve itself is table 0, kFirstCurve - 2
    // is table 2. This test must come first, and it returns at once because the points go straight
    // into the table and not through setFieldByName.
    if (kind <= fields::kFirstCurve)
        return readCurve (reader, curveTable (program, fields::kFirstCurve - kind));

    if (kind >= 0)
    {
        char word[kWordCapacity];

        if (reader.readToken (word, kWordCapacity) != CCPFileIO::ok)
            return false;

        value = cableWordFromText (word);
    }
    else if (isScrambledIndex (index))
    {
        char word[kWordCapacity];

        if (reader.readToken (word, kWordCapacity) != CCPFileIO::ok || ! readScrambled (reader, word, value))
            return false;
    }
    else if (reader.readFloat (value) != CCPFileIO::ok)
    {
        return false;
    }

    setFieldByName (program, key, value);
    return true;
}

} // namespace

bool isScrambledIndex (int index) noexcept
{
    // Picks 0, 11, 22 and so on below kAutomatableCount. Negative indices are refused explicitly,
    // which covers the -1 that readValue starts with.
    return index >= 0 && index < param::kAutomatableCount && index % 11 == 0;
}

// Works on the bit pattern, so the exact float survives the round trip. 1.0f is 0x3f800000, its
// bytes from the lowest 0, 0, 128 and 63, which give the codes 17, 29, 128 * 41 + 7 = 5255 and 63
// * 61 + 43 = 3886.
std::array<int, 4> scramble (float word) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &word, sizeof (bits));
    std::array<int, 4> codes {};

    for (int i = 0; i < 4; ++i)
        codes[(size_t) i] = (int) ((bits >> (8 * i)) & 0xffu) * kMultipliers[i] + kOffsets[i];

    return codes;
}

float unscramble (const std::array<int, 4>& codes) noexcept
{
    std::uint32_t bits = 0;

    for (int i = 0; i < 4; ++i)
    {
        // Widened first so that subtracting the offset cannot overflow for any int in the file.
        // The division drops a remainder, so 54 and 60 both give byte 1 at position 0. The clamp
        // below keeps a wrong code from spilling into the bits of its neighbours.
        const long long byte = ((long long) codes[(size_t) i] - kOffsets[i]) / kMultipliers[i];
        bits |= (std::uint32_t) (byte < 0 ? 0 : byte > 255 ? 255 : byte) << (8 * i);
    }

    float word = 0.0f;
    std::memcpy (&word, &bits, sizeof (word));
    return word;
}

std::string format (const ProgramBlock& program, const char* bank, const char* subBank, const char* preset,
                    const PresetAttributes& attributes)
{
    std::string text;
    text.reserve (16384);

    // These three lines start with the word Nom, by which read recognises and skips them; the
    // names are not read back.
    appendLine (text, "Nom du fichier      :", bank != nullptr ? bank : "");
    appendLine (text, "Nom de la banque    :", subBank != nullptr ? subBank : "");
    appendLine (text, "Nom de l'instrument :", preset != nullptr ? preset : "");

    for (int i = 0; i < attributes.size(); ++i)
        appendLine (text, "@ATTR", attributes.getLine (i));

    for (int index = 0; index < param::kCount; ++index)
    {
        const ParameterField field = getFieldByIndex (program, index);

        if (*field.key == 0)
            continue;

        if (isScrambledIndex (index))
        {
            // Four lines with the same key, lowest byte first, the order in which readScrambled
            // collects them.
            for (int code : scramble (field.value))
                appendLine (text, field.key, std::to_string (code).c_str());
        }
        else if (field.kind == fields::kCable)
        {
            appendLine (text, field.key, field.text);
        }
        else if (field.kind == fields::kCurve)
        {
            const float* points = curveTable (program, index - param::kFirstCurve);
            // The count goes first because the points that follow carry no key: readCurve needs it
            // to know where the next key starts.
            appendLine (text, field.key, Number (kCurvePointCount).text, " \n");

            for (int i = 0; i < kCurvePointCount; ++i)
            {
                text += Number (points[i]).text;
                text += '\n';
            }
        }
        else
        {
            appendLine (text, field.key, Number (field.value).text);
        }
    }

    return text;
}

bool read (ParameterFileReader& reader, ProgramBlock& program, PresetAttributes& attributes) noexcept
{
    char word[kWordCapacity];
    bool inHeader = true;

    while (reader.readToken (word, kWordCapacity) == CCPFileIO::ok)
    {
        // A zero byte in the file gives an empty word: nothing to read there.
        if (*word == 0)
            continue;

        if (inHeader)
        {
            if (std::strcmp (word, "Nom") == 0 || *word == '#')
            {
                reader.skipLine();
                continue;
            }

            if (std::strcmp (word, "@ATTR") == 0)
            {
                if (reader.readToken (word, kWordCapacity) != CCPFileIO::ok)
                    break;

                attributes.parseLine (word);
                continue;
            }

            // The first word that is no header form ends the header and is itself a key, so it
            // goes on to readValue below. From here on, Nom, # and @ATTR have no special meaning.
            inHeader = false;
        }

        if (! readValue (reader, word, program))
            break;
    }

    // Reaching the end of the file is the normal way out, so only the reader's failure state
    // decides the result. What was read before a failure stays in program and attributes.
    return ! reader.hasFailed();
}

} // namespace vornix::parameterFile
