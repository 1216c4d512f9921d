/*
 * Resolves file keys through one table that is filled and sorted once, then only read, so lookups
 * need no lock. An index found there is sorted into plain value, cable or curve by its range, and
 * that kind decides whether a block word, a jack text or a curve number stands for it. Reading a
 * field and writing one by name both reach the block through the index, while cable text is turned
 * into a word separately, before the write.
 */
#include "ParameterFields.h"

#include "CableRoutes.h"
#include "ParameterIndex.h"
#include "ParameterNames.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace vornix {

namespace {

struct KeyEntry
{
    const char* key;
    int index;
};

/** Keys that files may hold beyond those of parameterFileKey. */
constexpr KeyEntry kSelectionKeys[] = {
    { "FICHIER_MENU", param::kBank },
    { "BANQUE_MENU", param::kSubBank },
    { "INSTRUMENT_MENU", param::kPreset },
};

constexpr std::size_t kKeyCapacity = (std::size_t) param::kCount + std::size(kSelectionKeys);

/** Every key with its index, sorted for a binary search (made when the library loads). */
struct KeyTable
{
    // Entries past count stay empty with a null key, so sorting and searching must both stop at
    // count: strcmp may not be given a null pointer.
    KeyTable()
    {
        for (int i = 0; i < param::kCount; ++i)
            if (const char* key = parameterFileKey (i))
                entries[count++] = { key, i };

        for (const KeyEntry& e : kSelectionKeys)
            entries[count++] = e;

        std::sort (entries.begin(), entries.begin() + (std::ptrdiff_t) count,
                   [] (const KeyEntry& a, const KeyEntry& b) { return std::strcmp (a.key, b.key) < 0; });
    }

    int find (const char* key) const noexcept
    {
        const auto end = entries.begin() + (std::ptrdiff_t) count;
        const auto found = std::lower_bound (entries.begin(), end, key,
                                             [] (const KeyEntry& e, const char* k) { return std::strcmp (e.key, k) < 0; });
        return found != end && std::strcmp (found->key, key) == 0 ? found->index : -1;
    }

    std::array<KeyEntry, kKeyCapacity> entries {};
    std::size_t count = 0;
};

const KeyTable keyTable;

} // namespace

// The cable's own index serves as its kind, so it lies in 178..252 and can't meet the negative
// kinds. Curves count downwards: index 259 gives -2 and 262 gives -5. A null key is treated like
// an unknown one.
int parameterIndexFromName (const char* key, int& index) noexcept
{
    index = key != nullptr ? keyTable.find (key) : -1;

    if (param::isCable (index))
        return index;
    if (index >= param::kFirstCurve && index <= param::kLastCurve)
        return fields::kFirstCurve - (index - param::kFirstCurve);
    return fields::kPlain;
}

ParameterField getFieldByIndex (const ProgramBlock& program, int index) noexcept
{
    ParameterField field;

    if (const char* key = parameterFileKey (index))
        field.key = key;

    if (param::isCable (index))
    {
        field.kind = fields::kCable;
        getCableText (getParameterValue (program, index), field.text, sizeof (field.text));
    }
    else if (index >= param::kFirstCurve && index <= param::kLastCurve)
    {
        field.kind = fields::kCurve;
        field.value = (float) (index - param::kFirstCurve + 1);
    }
    else
    {
        field.value = getParameterValue (program, index);
    }

    return field;
}

void setFieldByName (ProgramBlock& program, const char* key, float value) noexcept
{
    int index = -1;

    // Curve kinds are -2 to -5, so this one comparison turns all four away, while kPlain (-1) and
    // the cables pass. An unknown key passes too, with index -1, and relies on parameterWord
    // having no word for it.
    if (parameterIndexFromName (key, index) <= fields::kFirstCurve)
        return;

    if (float* word = parameterWord (program, index))
        *word = value;
}

void getCableText (float word, char* text, std::size_t size) noexcept
{
    const int source = cableSource (word);

    if (source >= 0)
        getOutputJackName (text, size, source);
    else
        std::snprintf (text, size, "%s", source == kCableUnconnected ? fields::kUnconnectedText : fields::kDefaultText);
}

float cableWordFromText (const char* text) noexcept
{
    if (text != nullptr && std::strcmp (text, fields::kUnconnectedText) == 0)
        return (float) kCableUnconnected;

    return (float) findOutputJack (text);
}

} // namespace vornix
