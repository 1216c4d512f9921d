/*
 * Turns sub-bank names into sound type numbers, and those numbers into display names. Both lookups
 * fall back to type 0, so an unknown name and a number out of range both end as "Other". The first
 * name lookup copies the constant table into a map, which later lookups only read.
 */
#include "SoundCategories.h"

#include <map>

namespace vornix {

namespace {

// The index is the type number used in categoryTable, so the order is fixed: { "Basses", 2 } is
// shown as typeNames[2], "Bass".
constexpr const char* typeNames[soundTypeCount] = {
    "Other", "Pad", "Bass", "Lead", "Efx", "FM", "Brass", "Perc.", "Sequence", "Strings", "Guitar", "Keyboard"
};

struct CategoryEntry
{
    const char* subBankName;
    int type;
};

// Sub-bank names of the factory banks and the sound type of their presets.
constexpr CategoryEntry categoryTable[] = {
    { "Pads", 1 },
    { "Bass", 2 }, { "Basses", 2 }, { "Basses2", 2 }, { "TQ_Basses", 2 },
    { "Leads", 3 }, { "TQ_Leads", 3 },
    { "Effects", 4 }, { "EFX", 4 }, { "SFX", 4 },
    { "FM", 5 }, { "Synth", 5 },
    { "Brass", 6 }, { "Brasses", 6 }, { "WoodWind", 6 }, { "WoodWinds", 6 }, { "Horns", 6 }, { "TQ_Horns", 6 },
    { "Percussion", 7 }, { "Percussions", 7 }, { "Percussive", 7 }, { "Percussives", 7 },
    { "Arpeggio", 8 }, { "TQ_Arpeggio", 8 }, { "Sequenced", 8 }, { "Sequences", 8 }, { "Sequences_arp", 8 },
    { "Tolmbrae", 9 },
    { "Guitar", 10 }, { "Guitars", 10 },
    { "Keyboards", 11 }, { "TQ_Keyboards", 11 }, { "Organ", 11 },
};

const std::map<std::string, int>& categories()
{
    // Built once, by the first caller; the language makes other threads wait until the map is
    // complete.
    static const std::map<std::string, int> table = []
    {
        std::map<std::string, int> t;

        for (auto& entry : categoryTable)
            t.emplace (entry.subBankName, entry.type);

        return t;
    }();

    return table;
}

} // namespace

const char* getSoundTypeName (int type) noexcept
{
    return type >= 0 && type < soundTypeCount ? typeNames[type] : typeNames[0];
}

int getSoundCategory (const std::string& subBankName)
{
    auto it = categories().find (subBankName);
    return it != categories().end() ? it->second : 0;
}

} // namespace vornix
