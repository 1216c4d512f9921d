#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vornix::resources {

/** The word of an entry of a list of words: the entry itself, or the `word` of a row of a
    table that gives each word what goes with it. */
inline const char* wordOf (const char* word) noexcept
{
    return word;
}

template <typename Row>
const char* wordOf (const Row& row) noexcept
{
    return row.word;
}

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
    /** A whole number, or none for "-". */
    std::optional<int> optionalNumber (const std::string& column) const;
    /** A whole number the column's field holds among others, such as an argument's value;
        what names it in the message. */
    int numberIn (const std::string& column, const std::string& field, const std::string& what) const;
    /** "yes" or "no". */
    bool flag (const std::string& column) const;
    /** "yes" or "no" the column's field holds among others; what names it in the message. */
    bool flagIn (const std::string& column, const std::string& field, const std::string& what) const;

    /** The value of an enum whose words a table writes, in the enum's order, in words (one list
        of their spellings, or a table whose rows start with them). Any other word throws,
        naming the words the field may be. */
    template <typename Enum, typename Word, std::size_t count>
    Enum word (const std::string& column, const Word (&words)[count]) const
    {
        return word<Enum> (column, text (column), words);
    }

    /** As word (column, words), for a word the column's field holds among others, such as an
        argument's value; what names it in the message. */
    template <typename Enum, typename Word, std::size_t count>
    Enum word (const std::string& column, const std::string& field, const Word (&words)[count], const std::string& what = {}) const
    {
        const char* spellings[count];
        for (std::size_t i = 0; i < count; ++i)
            spellings[i] = wordOf (words[i]);
        return (Enum) indexOfWord (column, field, spellings, count, what);
    }

    /** The table and line the row stands on, for messages. */
    const std::string& where() const noexcept { return place; }

    /** Throws as the readers do, naming the table, the line and the column: for a reader
        of a field the table reads in a way of its own. */
    [[noreturn]] void fail (const std::string& column, const std::string& problem) const;

private:
    int indexOfWord (const std::string& column, const std::string& field, const char* const* words, std::size_t count,
                     const std::string& what) const;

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

/** A whole number in a field; fallback for "-" and for text that is not one. */
int toInt (const std::string& field, int fallback = 0);

} // namespace vornix::resources
