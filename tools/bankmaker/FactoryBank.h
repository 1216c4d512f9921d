#pragma once

#include "ProgramBlock.h"

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

namespace vornix {

class ProductPaths;

/**
    The product's factory bank, made from readable patch descriptions (tools/factory-bank):
    one file per sub-bank, named after it, holding its presets:

        preset Name                       starts a preset
        expect pitch 261.6                what the preset plays for middle C, for the checks:
        expect unpitched                  a pitch in Hz, "unpitched" or "rhythm"
        expect rhythm
        KEY value                         a parameter by its file key: a number, or for a
                                          cable a jack name, None or UNCONNECTED

    "common.txt" holds settings that every preset starts from, on top of the default program.
    Everything after a "#" is a comment.
*/
namespace factoryBank {

/** The factory bank's name, and the name of its file in the automatic-loading folder. */
inline constexpr const char* kBankName = "Factory";

/** One preset as its description gives it. */
struct PatchDescription
{
    std::string subBank;
    std::string name;
    std::string expectation;
    std::vector<std::pair<std::string, std::string>> settings;
};

/** Reads every description of a folder, common settings first in each preset's list; false
    with a message naming the file and line of a mistake. */
bool readDescriptions (const juce::File& folder, std::vector<PatchDescription>& patches, std::string& error);

/** The program a description gives: the default program with its settings. */
bool makeProgram (const PatchDescription& patch, ProgramBlock& program, std::string& error);

/** Writes the bank file of the descriptions, sub-banks and presets in the store's order. */
bool writeBankFile (const std::vector<PatchDescription>& patches, const ProductPaths& paths, const juce::File& output,
                    std::string& error);

} // namespace factoryBank

} // namespace vornix
