#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vornix::resources {

/**
    One row of a data table, whose fields are found by the names its header gives the
    columns. Every reader throws, naming the table, the line and the column, when the table
    has no such column or the field does not read as asked: a table that does not parse
    stops the picture generator, and with it the build.
*/
class TableRow
{
public:
    TableRow (std::shared_ptr<const std::vector<std::string>> header, std::vector<std::string> fields, std::string where);

    /** The field as it stands. */
    const std::string& text (const std::string& column) const;
    /** The field, empty for "-". */
    std::string optionalText (const std::string& column) const;
    /** A whole number. */
    int number (const std::string& column) const;
    /** A whole number, or fallback for "-". */
    int number (const std::string& column, int fallback) const;
    /** "yes" or "no". */
    bool flag (const std::string& column) const;

    /** The table and line the row stands on, for messages. */
    const std::string& where() const noexcept { return place; }

    /** Throws as the readers do, naming the table, the line and the column: for a reader
        of a field the table reads in a way of its own. */
    [[noreturn]] void fail (const std::string& column, const std::string& problem) const;

private:
    std::shared_ptr<const std::vector<std::string>> columns;
    std::vector<std::string> fields;
    std::string place;
};

/**
    The rows of a tab-separated data table's text; name names the table in errors. Blank
    lines and lines starting with '#' are left out. The first row is the header that names
    the columns; so is every later row whose first field is the first column's name, which
    lets one file hold several tables of their own columns. Throws when a row has not one
    field per column.
*/
std::vector<TableRow> parseTable (const std::string& text, const std::string& name);

/** The rows of a data table file, as parseTable gives them. Throws when it cannot be read. */
std::vector<TableRow> readTable (const std::string& path);

/** The whole text of a file. Throws when it cannot be read. */
std::string readTextFile (const std::string& path);

/** Arguments written "key=value,key=value" ("-": none). */
std::map<std::string, std::string> parseArguments (const std::string& text);

/** A whole number in a field; fallback for "-" and for text that is not one. */
int toInt (const std::string& field, int fallback = 0);

} // namespace vornix::resources
