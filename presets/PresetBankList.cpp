/*
 * Keeps the real banks in a vector, beside a merged bank whose sub-banks refer to the same Preset
 * objects, and answers queries by position. Those go through getBank, which maps the bank count to
 * the merged bank, or through getRealBank, which refuses it; a position out of range yields a
 * fallback value. After banks are added, removed or sorted, rebuildAllBank has to run before the
 * merged bank is read, because its references and the stamped origins still show the former state.
 */
#include "PresetBankList.h"

#include <algorithm>

namespace vornix {

namespace {

// Made when the library loads, so that no reader ever makes them.
const std::string allBankName = "All";
// The name queries return references, so their fallback has to be an object that outlives the
// call.
const std::string errorName = "Error";

} // namespace

PresetBankList::PresetBankList (const ProductPaths& productPaths)
    : paths (productPaths),
      all (productPaths)
{
    all.setName (allBankName);
}

PresetBankList::PresetBankList (const PresetBankList& other)
    : PresetBankList (other.paths)
{
    banks.reserve (other.banks.size());

    for (const auto& bank : other.banks)
        banks.push_back (std::make_unique<PresetBank> (*bank));

    // The merged bank is built from the copies instead of being copied: its references would
    // otherwise lead to the presets of the other list, which may be destroyed first.
    rebuildAllBank();
}

const PresetBank* PresetBankList::getBank (int bank) const
{
    // With 3 real banks, 0 to 2 are real and 3 is the merged one; adding a bank moves the merged
    // one to 4.
    if (bank == getBankCount())
        return &all;

    return getRealBank (bank);
}

PresetBank* PresetBankList::getRealBank (int bank) const
{
    return bank >= 0 && bank < getBankCount() ? banks[(size_t) bank].get() : nullptr;
}

const std::string& PresetBankList::getBankName (int bank) const
{
    const PresetBank* b = getBank (bank);
    return b != nullptr ? b->getName() : errorName;
}

int PresetBankList::getSubBankCount (int bank) const
{
    const PresetBank* b = getBank (bank);
    return b != nullptr ? b->getSubBankCount() : 0;
}

const std::string& PresetBankList::getSubBankName (int bank, int subBank) const
{
    const PresetBank* b = getBank (bank);
    const PresetSubBank* s = b != nullptr ? b->getSubBank (subBank) : nullptr;
    return s != nullptr ? s->getName() : errorName;
}

int PresetBankList::getPresetCount (int bank, int subBank) const
{
    const PresetBank* b = getBank (bank);

    if (b == nullptr)
        return -1;

    if (const PresetSubBank* s = b->getSubBank (subBank))
        return s->getPresetCount();

    // In an empty store bank 0 is the merged bank and has no sub-banks, so getPresetCount (0, 0)
    // gives 0, not -1.
    return b == &all ? 0 : -1;
}

const std::string& PresetBankList::getPresetName (int bank, int subBank, int preset) const
{
    const Preset* p = getPreset (bank, subBank, preset);
    return p != nullptr ? p->getName() : errorName;
}

const Preset* PresetBankList::getPreset (int bank, int subBank, int preset) const
{
    const PresetBank* b = getBank (bank);
    const PresetSubBank* s = b != nullptr ? b->getSubBank (subBank) : nullptr;
    return s != nullptr ? s->getPreset (preset) : nullptr;
}

bool PresetBankList::isUserBank (int bank) const
{
    const PresetBank* b = getBank (bank);
    return b != nullptr && b->isUserBank();
}

int PresetBankList::findBank (const std::string& name) const
{
    for (size_t i = 0; i < banks.size(); ++i)
        if (banks[i]->getName() == name)
            return (int) i;

    return -1;
}

//==============================================================================
void PresetBankList::addBank (std::unique_ptr<PresetBank> bank)
{
    if (bank == nullptr)
        return;

    bank->setIndex (getBankCount());
    banks.push_back (std::move (bank));
}

// The banks that remain keep their indexes, so with bank 1 of 3 gone they are 0 and 2. sortBanks
// hands these on as the old folder numbers, which closes the gap.
std::unique_ptr<PresetBank> PresetBankList::removeBank (int bank)
{
    if (getRealBank (bank) == nullptr)
        return {};

    auto removed = std::move (banks[(size_t) bank]);
    banks.erase (banks.begin() + bank);
    return removed;
}

std::vector<int> PresetBankList::sortBanks()
{
    std::stable_sort (banks.begin(), banks.end(), [] (const auto& a, const auto& b) {
        // Where the kinds differ, the factory bank comes first whatever the names; names decide
        // only within one kind.
        if (a->isUserBank() != b->isUserBank())
            return ! a->isUserBank();
        return a->getName() < b->getName();
    });

    std::vector<int> oldNumbers;

    for (size_t i = 0; i < banks.size(); ++i)
    {
        // The old number is saved before it is overwritten. The indexes change here before any
        // folder is renamed, so the caller has to rename the folders from the numbers returned, or
        // read the lists again if that fails.
        oldNumbers.push_back (banks[i]->getIndex());
        banks[i]->setIndex ((int) i);
    }

    return oldNumbers;
}

//==============================================================================
int PresetBankList::mergeBankIntoAll (int bank)
{
    const PresetBank* source = getRealBank (bank);

    if (source == nullptr)
        return -1;

    // Bank 0 with 3 presets in "Bass" and bank 1 with 2 give one merged "Bass" of 5, whose fourth
    // has bank 1 and preset 0 as its origin. Merging the same bank twice would list its presets
    // twice.
    for (int s = 0; s < source->getSubBankCount(); ++s)
    {
        const PresetSubBank* subBank = source->getSubBank (s);
        int merged = all.findSubBank (subBank->getName());

        if (merged < 0)
        {
            auto made = std::make_unique<PresetSubBank> (paths);
            made->setName (subBank->getName());
            merged = all.getSubBankCount();
            // The merged bank has no folder on disk, hence the empty path and no folder writing.
            all.addSubBank (std::move (made), {}, false);
        }

        PresetSubBank* target = all.getSubBank (merged);

        for (int p = 0; p < subBank->getPresetCount(); ++p)
        {
            Preset* preset = subBank->getPreset (p);
            // This writes to the real bank's own preset, so it must happen before the list is
            // published to readers on other threads.
            preset->setOrigin (bank, s, p);
            target->addPresetReference (preset);
        }
    }

    return 0;
}

void PresetBankList::rebuildAllBank()
{
    all.clearSubBanks();

    for (int b = 0; b < getBankCount(); ++b)
        mergeBankIntoAll (b);
}

} // namespace vornix
