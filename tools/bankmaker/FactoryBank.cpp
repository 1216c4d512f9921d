/*
 * Turns text descriptions of presets into one bank file. readDescriptions parses a folder into a
 * flat list of patches, each starting with a copy of the common settings, and then builds every
 * patch once so that a bad key or value is found before anything is written. writeBankFile sorts a
 * copy of that list, rebuilds each program through makeProgram, formats it as parameter-file text
 * and cuts that text into the name and value pairs a bank preset holds. Failures travel back as
 * false plus a message in error.
 */
#include "FactoryBank.h"

#include "BankFile.h"
#include "CCPFileIO.h"
#include "NumberText.h"
#include "ParameterFields.h"
#include "ParameterFile.h"
#include "PresetBank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace vornix::factoryBank {

namespace {

constexpr const char* kCommonFile = "common.txt";

/** Stores one setting into program; false with a message for an unknown key or value. */
bool apply (ProgramBlock& program, const std::string& key, const std::string& value, std::string& error)
{
    // The returned kind picks how the value is read: zero or above is a cable and takes a jack
    // name, a negative kind above kFirstCurve takes a number. A key without an index, or with a
    // kind at or below kFirstCurve, is refused.
    int index = -1;
    const int kind = parameterIndexFromName (key.c_str(), index);

    if (index < 0 || kind <= fields::kFirstCurve)
    {
        error = "no parameter has the key " + key;
        return false;
    }

    float word = 0.0f;

    if (kind >= 0)
    {
        word = cableWordFromText (value.c_str());

        // The word -1 alone does not tell an unknown jack from the default text, so it is accepted
        // only when the value is exactly that text.
        if (word == (float) -1 && value != fields::kDefaultText)
        {
            error = "no jack is named " + value;
            return false;
        }
    }
    else
    {
        // NaN serves as the fallback because any ordinary number, zero included, could be a real
        // value.
        const double number = NumberText::parseDouble (value.c_str(), std::nan (""));

        if (std::isnan (number))
        {
            error = value + " is no number";
            return false;
        }

        word = (float) number;
    }

    setFieldByName (program, key.c_str(), word);
    return true;
}

/** The words of a text, pair by pair, as a bank file carries a parameter file: header lines
    left out. */
void addParameterPairs (const std::string& text, Preset& preset)
{
    juce::StringArray words;

    for (const auto& line : juce::StringArray::fromLines (juce::String (text)))
        if (! line.startsWith ("Nom"))
            words.addTokens (line, " ", {});

    // Runs of spaces leave empty tokens, which would shift names and values against each other in
    // the pairing below.
    words.removeEmptyStrings();

    // Words 0 and 1 form the first pair, 2 and 3 the second; a last word without a partner is
    // dropped.
    for (int i = 0; i + 1 < words.size(); i += 2)
    {
        PresetParameter pair;
        pair.setName (words[i].toRawUTF8());
        pair.setValue (words[i + 1].toRawUTF8());
        preset.addParameterEntry (std::move (pair));
    }
}

} // namespace

bool readDescriptions (const juce::File& folder, std::vector<PatchDescription>& patches, std::string& error)
{
    std::vector<std::pair<std::string, std::string>> common;
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*.txt");
    files.sort();

    // The common settings first, then the sub-banks.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) {
        // True ranks above false, so common.txt comes before any other name. It has to be read
        // first because each preset copies the common settings at the moment its "preset" line is
        // met.
        return (a.getFileName() == kCommonFile) > (b.getFileName() == kCommonFile);
    });

    for (const auto& file : files)
    {
        const bool isCommon = file.getFileName() == kCommonFile;
        const auto subBank = file.getFileNameWithoutExtension().toStdString();
        const auto lines = juce::StringArray::fromLines (file.loadFileAsString());

        for (int n = 0; n < lines.size(); ++n)
        {
            const auto where = file.getFileName().toStdString() + ":" + std::to_string (n + 1) + ": ";
            // The comment is cut off before splitting, so a line holding only a comment ends up
            // with no words and is skipped.
            auto words = juce::StringArray::fromTokens (lines[n].upToFirstOccurrenceOf ("#", false, false), " \t", {});
            words.removeEmptyStrings();

            if (words.isEmpty())
                continue;

            // Only "expect" may have another word count, as in "expect pitch 261.6", where
            // everything after the first word is kept as the expectation.
            if (words.size() != 2 && words[0] != "expect")
            {
                error = where + "a line holds a key and a value";
                return false;
            }

            if (words[0] == "preset" && ! isCommon)
            {
                patches.push_back ({ subBank, words[1].toStdString(), {}, common });
                continue;
            }

            if (isCommon)
            {
                common.emplace_back (words[0].toStdString(), words[1].toStdString());
                continue;
            }

            // The last patch may still belong to the previous file. Comparing the sub-bank keeps a
            // setting at the top of a new file from landing in that patch.
            if (patches.empty() || patches.back().subBank != subBank)
            {
                error = where + "a setting before the first preset";
                return false;
            }

            if (words[0] == "expect")
                patches.back().expectation = words.joinIntoString (" ", 1).toStdString();
            else
                patches.back().settings.emplace_back (words[0].toStdString(), words[1].toStdString());
        }
    }

    // A trial build of each patch checks its keys and values. The message names the patch and not
    // a line, and a mistake in common.txt shows up under the first preset that copied it.
    for (const auto& patch : patches)
    {
        ProgramBlock program {};

        if (! makeProgram (patch, program, error))
        {
            error = patch.subBank + "/" + patch.name + ": " + error;
            return false;
        }
    }

    return true;
}

bool makeProgram (const PatchDescription& patch, ProgramBlock& program, std::string& error)
{
    makeDefaultProgram (program);

    // Settings are applied in list order, so a preset's own value for a key comes after, and
    // replaces, the one from the common settings.
    for (const auto& [key, value] : patch.settings)
        if (! apply (program, key, value, error))
            return false;

    return true;
}

bool writeBankFile (const std::vector<PatchDescription>& patches, const ProductPaths& paths, const juce::File& output,
                    std::string& error)
{
    // The store keeps sub-banks and presets sorted by name, byte by byte: the file comes so.
    auto sorted = patches;
    // Presets with the same sub-bank and name keep the order in which they were read.
    std::stable_sort (sorted.begin(), sorted.end(), [] (const PatchDescription& a, const PatchDescription& b) {
        return std::tie (a.subBank, a.name) < std::tie (b.subBank, b.name);
    });

    PresetBank bank (paths);
    bank.setName (kBankName);

    for (const auto& patch : sorted)
    {
        // Sorting has put equal sub-bank names next to each other, so comparing with the last
        // sub-bank added is enough to know when a new one begins.
        if (bank.getSubBankCount() == 0 || bank.getSubBank (bank.getSubBankCount() - 1)->getName() != patch.subBank)
        {
            auto subBank = std::make_unique<PresetSubBank> (paths);
            subBank->setName (patch.subBank);
            bank.addSubBank (std::move (subBank), {}, false);
        }

        ProgramBlock program {};

        if (! makeProgram (patch, program, error))
            return false;

        auto preset = std::make_unique<Preset>();
        preset->setName (patch.name);
        // The program passes through its text form, so the preset stores values as a parameter
        // file would spell them.
        addParameterPairs (parameterFile::format (program, kBankName, patch.subBank.c_str(), patch.name.c_str(), PresetAttributes()),
                           *preset);
        bank.getSubBank (bank.getSubBankCount() - 1)->addPreset (std::move (preset), {}, false);
    }

    auto file = createFileIO (paths);

    // The steps run left to right and stop at the first failure. The result of close counts too,
    // since buffered data may fail to reach the disk only then.
    if (file->openAbsolute (output, "wb") != CCPFileIO::ok || bank.writeBankFile (*file) != 0 || file->close() != CCPFileIO::ok)
    {
        error = "cannot write " + output.getFullPathName().toStdString();
        return false;
    }

    return true;
}

} // namespace vornix::factoryBank
