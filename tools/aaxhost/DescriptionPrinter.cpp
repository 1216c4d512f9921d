/*
 * Turns a library's description record into indented text on a stream. PrintDescription walks from
 * the package down to the effects and hands each component to printComponent, which builds its
 * lines with small helpers that put codes, masks and field kinds into words. The record itself is
 * never changed, and a node type or procedure ID without a name prints as "unknown" instead of
 * stopping the output.
 */
#include "DescriptionPrinter.h"

#include <algorithm>
#include <cctype>
#include <iomanip>
#include <sstream>

namespace vornix::aaxhost {

namespace {

/** A value as a decimal number, and as its four characters when they are all printable. */
std::string codeText (int32_t value)
{
    // Takes the bit pattern apart from the highest byte down, so 1633837924, which is 0x61626364,
    // gives the characters abcd in that order.
    const auto bits = static_cast<uint32_t> (value);
    std::string code;

    for (int shift = 24; shift >= 0; shift -= 8)
        code += static_cast<char> ((bits >> shift) & 0xFF);

    std::ostringstream text;
    text << value;

    // A space counts as unprintable here, so a code that holds one shows as a number alone, as
    // does a small value such as 2, whose upper bytes are zero. The cast is needed because isprint
    // is undefined for negative values other than EOF, and char may be signed.
    if (std::all_of (code.begin(), code.end(), [] (char c) { return std::isprint (static_cast<unsigned char> (c)) && c != ' '; }))
        text << " '" << code << "'";

    return text.str();
}

std::string hex (uint32_t value)
{
    std::ostringstream text;
    // The width applies to the next output only, so it has to be set after the prefix. The
    // uppercase flag changes the digits but not the literal 0x: a value of 10 prints as
    // 0x0000000A.
    text << "0x" << std::uppercase << std::hex << std::setw (8) << std::setfill ('0') << value;
    return text.str();
}

const char* nodeName (int32_t type)
{
    switch (type)
    {
        case AAX_eMIDINodeType_LocalInput: return "local input";
        case AAX_eMIDINodeType_LocalOutput: return "local output";
        case AAX_eMIDINodeType_Transport: return "transport";
        default: return "unknown";
    }
}

// What field.type means depends on the kind: the node type for a MIDI node, the packet type for a
// data-in port, the options for private data. A kind without a case gives an empty string.
std::string fieldText (const AAX_SFieldRecord& field)
{
    std::ostringstream text;

    switch (field.kind)
    {
        case AAX_EFieldKind::AudioIn: text << "audio in"; break;
        case AAX_EFieldKind::AudioOut: text << "audio out"; break;
        case AAX_EFieldKind::AudioBufferLength: text << "audio buffer length"; break;
        case AAX_EFieldKind::SampleRate: text << "sample rate"; break;
        case AAX_EFieldKind::MIDINode:
            text << "MIDI node, " << nodeName (field.type) << " \"" << field.name << "\", channels " << hex (field.channelMask);
            break;
        case AAX_EFieldKind::DataInPort: text << "data-in port, " << field.size << "-byte packets, type " << field.type; break;
        case AAX_EFieldKind::PrivateData: text << "private data, " << field.size << " bytes, options " << field.type; break;
    }

    return text.str();
}

const char* procedureName (AAX_CProcPtrID id)
{
    switch (id)
    {
        case kAAX_ProcPtrID_Create_EffectParameters: return "effect parameters";
        case kAAX_ProcPtrID_Create_EffectGUI: return "effect GUI";
        default: return "unknown";
    }
}

void printComponent (std::ostream& out, const AAX_SComponentRecord& component, size_t number)
{
    out << "  Component " << number << "\n";

    // The description is const, so a copy is sorted; the record keeps the order in which its
    // fields are stored.
    auto fields = component.fields;
    std::sort (fields.begin(), fields.end(), [] (const auto& a, const auto& b) { return a.index < b.index; });

    for (const auto& field : fields)
        out << "    Field " << field.index << ": " << fieldText (field) << "\n";

    for (const auto& stem : component.auxOutputStems)
        out << "    Aux output stem \"" << stem.name << "\": " << AAX_STEM_FORMAT_CHANNEL_COUNT (stem.stemFormat)
            << " channels (" << hex (static_cast<uint32_t> (stem.stemFormat)) << ")\n";

    for (const auto& proc : component.processProcs)
    {
        out << "    Render callback\n";

        // Property values are plain integers whatever they stand for, so each goes through
        // codeText, which adds characters just where all four bytes are printable.
        for (const auto& [property, value] : proc.properties)
            out << "      Property " << property << " = " << codeText (value) << "\n";
    }
}

} // namespace

void PrintDescription (std::ostream& out, const AAX_SCollectionRecord& description)
{
    out << "Manufacturer: " << description.manufacturerName << "\n";

    for (const auto& name : description.packageNames)
        out << "Package: " << name << "\n";

    out << "Package version: " << description.packageVersion << "\n";

    for (const auto& effect : description.effects)
    {
        out << "Effect " << effect.effectID << "\n";

        for (const auto& name : effect.names)
            out << "  Name: " << name << "\n";

        for (const auto category : effect.categories)
            out << "  Category: " << category << "\n";

        for (const auto& proc : effect.procPtrs)
            out << "  Procedure " << proc.id << ": " << procedureName (proc.id) << "\n";

        // The text numbers components from 1, the vector from 0.
        for (size_t i = 0; i < effect.components.size(); ++i)
            printComponent (out, effect.components[i], i + 1);
    }
}

} // namespace vornix::aaxhost
