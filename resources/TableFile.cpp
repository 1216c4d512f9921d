/*
 * Splits tab-separated text into rows and reads their fields by column name, checking each field
 * as it is asked for. readTable loads a file and hands its text to parseTable, which gives every
 * row its own fields and a shared pointer to the header in force above it. The typed readers find
 * their field through text, then let numberIn, flagIn or indexOfWord judge it, and a bad one
 * leaves through fail with the row's place in the message. toInt stands apart, as it answers bad
 * text with a fallback instead of throwing.
 */
#include "TableFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vornix::resources {

namespace {

/** How the tables write an empty cell. */
bool isNone (const std::string& field)
{
    return field == "-";
}

std::vector<std::string> splitFields (const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream columns (line);
    std::string field;
    // Neighbouring tabs give an empty field, so "a", tab, tab, "b" makes three fields and later
    // columns keep their positions.
    while (std::getline (columns, field, '\t'))
        fields.push_back (field);
    // A line that ends in a tab has an empty last field.
    if (! line.empty() && line.back() == '\t')
        fields.emplace_back();
    return fields;
}

} // namespace

//==============================================================================
TableRow::TableRow (std::shared_ptr<const std::vector<std::string>> header, std::vector<std::string> rowFields, std::string where)
    : columns (std::move (header)), fields (std::move (rowFields)), place (std::move (where))
{
}

void TableRow::fail (const std::string& column, const std::string& problem) const
{
    throw std::runtime_error (place + ", column " + column + ": " + problem);
}

const std::string& TableRow::text (const std::string& column) const
{
    const auto found = std::find (columns->begin(), columns->end(), column);
    if (found == columns->end())
        fail (column, "the table has no such column");
    // A field has the same index as its column's name. parseTable lets only rows as long as their
    // header through, so the index is in range for its rows.
    return fields[(std::size_t) (found - columns->begin())];
}

std::string TableRow::optionalText (const std::string& column) const
{
    const std::string& field = text (column);
    return isNone (field) ? std::string() : field;
}

int TableRow::number (const std::string& column) const
{
    return numberIn (column, text (column), {});
}

int TableRow::number (const std::string& column, int fallback) const
{
    // Only "-" gives the fallback; other text that is not a number still throws.
    return optionalNumber (column).value_or (fallback);
}

std::optional<int> TableRow::optionalNumber (const std::string& column) const
{
    if (isNone (text (column)))
        return std::nullopt;
    return number (column);
}

int TableRow::numberIn (const std::string& column, const std::string& field, const std::string& what) const
{
    char* end = nullptr;
    const long value = std::strtol (field.c_str(), &end, 10);
    // strtol leaves end at the first character it cannot use, so "12a" fails at the "a". An empty
    // field needs its own test, because there end already points at the terminator and the value
    // would pass as 0.
    if (field.empty() || *end != 0)
        fail (column, (what.empty() ? "" : what + " ") + "\"" + field + "\" is not a whole number");
    return (int) value;
}

bool TableRow::flag (const std::string& column) const
{
    return flagIn (column, text (column), {});
}

bool TableRow::flagIn (const std::string& column, const std::string& field, const std::string& what) const
{
    if (field != "yes" && field != "no")
        fail (column, (what.empty() ? "" : what + " ") + "\"" + field + "\" is neither yes nor no");
    return field == "yes";
}

int TableRow::indexOfWord (const std::string& column, const std::string& field, const char* const* words, std::size_t count,
                           const std::string& what) const
{
    // Collects the words passed over, so that when none matches the message can list them all. The
    // index returned becomes the enum's value in word, which is why the list must keep the enum's
    // order.
    std::string known;
    for (std::size_t i = 0; i < count; ++i)
    {
        if (field == words[i])
            return (int) i;
        known += (i == 0 ? "" : ", ") + std::string (words[i]);
    }
    fail (column, (what.empty() ? "" : what + " ") + "\"" + field + "\" is none of " + known);
}

//==============================================================================
std::vector<TableRow> parseTable (const std::string& text, const std::string& name)
{
    std::istringstream in (text);
    std::vector<TableRow> rows;
    std::shared_ptr<const std::vector<std::string>> header;
    std::string line;
    // The count also rises for skipped lines, so messages give the line's true position in the
    // file.
    for (int number = 1; std::getline (in, line); ++number)
    {
        if (line.empty() || line[0] == '#')
            continue;
        const std::string where = name + " line " + std::to_string (number);
        std::vector<std::string> fields = splitFields (line);
        if (header == nullptr || fields.front() == header->front())
        {
            for (std::size_t i = 0; i < fields.size(); ++i)
                if (fields[i].empty() || std::count (fields.begin(), fields.end(), fields[i]) > 1)
                    throw std::runtime_error (where + ": the header names the column \"" + fields[i] + "\" twice or not at all");
            // A new header object replaces the old one rather than changing it, so rows already
            // read keep the columns they were parsed with.
            header = std::make_shared<const std::vector<std::string>> (std::move (fields));
            continue;
        }
        if (fields.size() != header->size())
            throw std::runtime_error (where + ": " + std::to_string (fields.size()) + " fields where the header names "
                                      + std::to_string (header->size()) + " columns");
        rows.emplace_back (header, std::move (fields), where);
    }
    return rows;
}

std::vector<TableRow> readTable (const std::string& path)
{
    return parseTable (readTextFile (path), path);
}

std::string readTextFile (const std::string& path)
{
    std::ifstream in (path);
    if (! in)
        throw std::runtime_error ("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int toInt (const std::string& field, int fallback)
{
    // Without the empty test, strtol would turn an empty field into 0 instead of the fallback.
    if (field.empty() || isNone (field))
        return fallback;
    char* end = nullptr;
    const long value = std::strtol (field.c_str(), &end, 10);
    return end != nullptr && *end == 0 ? (int) value : fallback;
}

} // namespace vornix::resources
