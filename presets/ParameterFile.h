#pragma once

#include "PresetAttributes.h"
#include "ProgramBlock.h"

#include <array>
#include <string>

namespace vornix {

class ParameterFileReader;

/**
    A preset's parameter file, "Parametres": the text that names every value of a program by
    its key (see ParameterFields.h). Lines end with a line feed alone:

        Nom du fichier      : <bank>
        Nom de la banque    : <sub-bank>
        Nom de l'instrument : <preset>
        @ATTR <key>=<value>                 one line per attribute
        <key> <word>                        a value, as "%e" writes it with a three-digit
                                            exponent: 5.000000e-001
        <key> <code>                        four such lines for each of the scrambled
                                            indexes, one byte code of the word each
        <key> <jack>                        a cable: a jack name, None or UNCONNECTED
        <key> 2.550000e+002                 a tracking curve (a blank before the line end),
        <point>                             then its 255 points, one per line

    Values come in index order, 0 to 264; an index without a key writes nothing. Numbers are
    written and read whatever the process's locale.
*/
namespace parameterFile {

/** The indexes below 118 divisible by 11: their words are written as four byte codes. */
bool isScrambledIndex (int index) noexcept;

/** The four byte codes of a word, lowest byte first. */
std::array<int, 4> scramble (float word) noexcept;
/** The word of four byte codes; a code that no byte gives reads as the nearest byte. */
float unscramble (const std::array<int, 4>& codes) noexcept;

/** The whole text of the file for program: the header with the three names, the
    attributes, then every value. */
std::string format (const ProgramBlock& program, const char* bank, const char* subBank, const char* preset,
                    const PresetAttributes& attributes);

/**
    Reads a file into program, which the caller has filled with the default program, and
    its attributes. Lines before the first key that begin with "Nom" or "#" are skipped, and
    "@ATTR" lines give attributes; after that every word is a key followed by its value.
    Keys that no index has are read past; a value that is no number reads 0; a curve reads
    at most 255 points and keeps 0.0 where the file ends early. Reading stops at the end of
    the file. Returns false when the system failed to read the file to its end. Allocates
    nothing.
*/
bool read (ParameterFileReader& reader, ProgramBlock& program, PresetAttributes& attributes) noexcept;

} // namespace parameterFile

} // namespace vornix
