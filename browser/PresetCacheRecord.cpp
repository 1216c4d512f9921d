#include "PresetCacheRecord.h"

#include "SoundCategories.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace vornix {

namespace {

constexpr float mapExtent = 1023.0f;

/** Reads the fields of a run from the front, as sscanf's conversions do. */
class FieldReader
{
public:
    explicit FieldReader (std::string_view text) noexcept : rest (text) {}

    bool integer (int& value) noexcept
    {
        auto [begin, end] = bounds();
        begin = skipPlus (begin, end);
        auto result = std::from_chars (begin, end, value);
        return advance (result.ec, result.ptr);
    }

    bool number (float& value) noexcept
    {
        auto [begin, end] = bounds();
        begin = skipPlus (begin, end);
        double wide = 0.0;
        auto result = std::from_chars (begin, end, wide, std::chars_format::general);
        value = (float) wide;
        return advance (result.ec, result.ptr) && std::isfinite (value);
    }

    bool comma() noexcept
    {
        if (rest.empty() || rest.front() != ',')
            return false;

        rest.remove_prefix (1);
        return true;
    }

    /** What is left: "%s" needs at least one character. */
    bool text (std::string_view& value) noexcept
    {
        value = rest;
        return ! rest.empty();
    }

private:
    std::pair<const char*, const char*> bounds() const noexcept
    {
        return { rest.data(), rest.data() + rest.size() };
    }

    /** from_chars takes no '+', which C's conversions accept before the digits. */
    static const char* skipPlus (const char* begin, const char* end) noexcept
    {
        return begin != end && *begin == '+' && begin + 1 != end && *(begin + 1) != '-' && *(begin + 1) != '+'
                   ? begin + 1
                   : begin;
    }

    bool advance (std::errc error, const char* end) noexcept
    {
        if (error != std::errc())
            return false;

        rest.remove_prefix ((size_t) (end - rest.data()));
        return true;
    }

    std::string_view rest;
};

float placeOnMap (float value) noexcept
{
    return std::clamp (value, 0.0f, mapExtent);
}

} // namespace

std::string formatCacheNumber (double value)
{
    char buffer[64];
    auto result = std::to_chars (buffer, buffer + sizeof (buffer), value, std::chars_format::scientific, 6);
    std::string text (buffer, result.ptr);

    // to_chars writes at least two exponent digits, as C does here; the cache has three.
    const auto e = text.find ('e');

    if (e != std::string::npos && text.size() - (e + 2) < 3)
        text.insert (e + 2, 3 - (text.size() - (e + 2)), '0');

    return text;
}

std::string formatCacheRecord (const PresetMapEntry& entry)
{
    std::string record;
    record += std::to_string (entry.id) + ',' + std::to_string (entry.type) + ',';
    record += formatCacheNumber (entry.x) + ',' + formatCacheNumber (entry.y) + ',';
    record += std::string (entry.flag1 ? "1" : "0") + ',' + (entry.flag2 ? "1" : "0") + ',';
    record.append (entry.name, ::strnlen (entry.name, sizeof (entry.name)));
    record += ',';
    record.append (entry.author, ::strnlen (entry.author, sizeof (entry.author)));
    return record;
}

bool parseCacheRecord (std::string_view line, PresetMapEntry& entry)
{
    if (line.size() > maxCacheLineLength)
        return false;

    // The entry keeps its texts as C strings: what follows a zero byte could never be shown.
    FieldReader reader (line.substr (0, line.find ('\0')));
    int id = 0, type = 0, flag1 = 0, flag2 = 0;
    float x = 0.0f, y = 0.0f;
    std::string_view text;

    if (! (reader.integer (id) && reader.comma() && reader.integer (type) && reader.comma()
           && reader.number (x) && reader.comma() && reader.number (y) && reader.comma()
           && reader.integer (flag1) && reader.comma() && reader.integer (flag2) && reader.comma()
           && reader.text (text)))
        return false;

    entry.id = id;
    // The type picks a colour and a shape from tables of twelve.
    entry.type = type >= 0 && type < soundTypeCount ? type : 0;
    entry.x = placeOnMap (x);
    entry.y = placeOnMap (y);
    entry.flag1 = flag1 != 0;
    entry.flag2 = flag2 != 0;

    // A name's comma cannot be told from the one before the author; an author's can.
    const auto comma = text.find (',');
    entry.setName (std::string (text.substr (0, comma)).c_str());
    entry.setAuthor (comma == std::string_view::npos ? "" : std::string (text.substr (comma + 1)).c_str());
    return true;
}

} // namespace vornix
