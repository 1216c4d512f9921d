#pragma once

#include "ProgramBlock.h"

#include <cstddef>

namespace vornix {

/**
    A program's values as preset parameter files name them: every value under the key of its
    index (parameterFileKey), a cable by the jack of its source, a tracking curve by its
    points. These map between keys, indexes and block words; they touch nothing but the block
    (no engine command, no editor), allocate nothing and take no lock.
*/
namespace fields {

/** How parameterIndexFromName answers a key that is no cable's. */
constexpr int kPlain = -1;
/** COURBE1_TRACKING .. COURBE4_TRACKING answer kFirstCurve .. kFirstCurve - 3. */
constexpr int kFirstCurve = -2;

/** What getFieldByIndex found. */
enum Kind
{
    kValue = 0,
    kCable = 1,
    kCurve = 255
};

/** A cable word written as this text leaves its input unconnected. */
inline constexpr const char* kUnconnectedText = "UNCONNECTED";
/** A cable word written as this text feeds its input from its default source. */
inline constexpr const char* kDefaultText = "None";

constexpr std::size_t kCableTextSize = 32;

} // namespace fields

/** One value of a program as a parameter file holds it. */
struct ParameterField
{
    int kind = fields::kValue;
    /** The index's key; empty for an index without one. */
    const char* key = "";
    /** A value's word; for a curve its number, 1 to 4. */
    float value = 0.0f;
    /** For a cable, the text its source is written as (cableText). */
    char text[fields::kCableTextSize] = "None";
};

/**
    The index that a parameter file key names, into index: -1 for a key that no index has;
    256, 257 and 258 for FICHIER_MENU, BANQUE_MENU and INSTRUMENT_MENU, which files may hold
    though nothing writes them. Returns the key's kind: fields::kPlain for a value (and for a
    key that no index has), fields::kFirstCurve down to kFirstCurve - 3 for the four tracking
    curves, and for a cable key a number of 0 or more.
*/
int parameterIndexFromName (const char* key, int& index) noexcept;

/** The field of an index of program: its key, and its word, curve number or cable text. */
ParameterField getFieldByIndex (const ProgramBlock& program, int index) noexcept;

/**
    Stores value into the word of the index that key names (any key but the curves'; keys
    that no index has store nothing). A cable's value is the cable word (see cableWordFromText).
*/
void setFieldByName (ProgramBlock& program, const char* key, float value) noexcept;

/**
    How a file writes a cable word: the jack name of the output it names, "None" for its
    input's default source and "UNCONNECTED" for a cable left unconnected. The word, not what
    the engine now connects, so that an unconnected input, or one whose level is 0, loads back
    as it was saved.
*/
void getCableText (float word, char* text, std::size_t size) noexcept;

/** The cable word of a text read from a file: the output of a jack name, -2 for
    "UNCONNECTED", and -1 (the default source) for "None" and every other text. */
float cableWordFromText (const char* text) noexcept;

} // namespace vornix
