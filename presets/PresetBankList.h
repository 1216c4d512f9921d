#pragma once

#include "PresetBank.h"

#include <memory>
#include <string>
#include <vector>

namespace vornix {

class ProductPaths;

/**
    One state of the preset store: the real banks in display order and the merged "All"
    bank that follows them. The bank index equal to the bank count names the "All" bank.

    The "All" bank holds one sub-bank per distinct sub-bank name, in order of first
    appearance; each refers to the presets of every sub-bank of that name, in bank order,
    and each of those presets carries its origin.

    The preset manager publishes lists that nobody changes any more, so the queries below
    may run on any thread, the audio thread among them: they allocate nothing and take no
    lock. Names of entries out of range are "Error".
*/
class PresetBankList
{
public:
    explicit PresetBankList (const ProductPaths& paths);
    /** A copy of every bank, with the "All" bank built for the copies. */
    PresetBankList (const PresetBankList& other);
    PresetBankList& operator= (const PresetBankList&) = delete;

    /** The real banks. */
    int getBankCount() const noexcept { return (int) banks.size(); }
    /** The bank, the "All" bank for the bank count, null otherwise. */
    const PresetBank* getBank (int bank) const;
    /** The real bank at that position; null outside the list (the "All" bank included). */
    PresetBank* getRealBank (int bank) const;

    /** "All" for the bank count. */
    const std::string& getBankName (int bank) const;
    /** 0 for a bank out of range. */
    int getSubBankCount (int bank) const;
    const std::string& getSubBankName (int bank, int subBank) const;
    /** -1 for a bank or sub-bank out of range, but 0 for a sub-bank out of range of the
        "All" bank. */
    int getPresetCount (int bank, int subBank) const;
    const std::string& getPresetName (int bank, int subBank, int preset) const;
    /** The preset; null out of range. */
    const Preset* getPreset (int bank, int subBank, int preset) const;
    /** The bank's user flag; true for the "All" bank, false out of range. */
    bool isUserBank (int bank) const;
    /** The position of the first real bank with exactly this name, or -1. */
    int findBank (const std::string& name) const;

    /** Appends the bank with its position as its index. */
    void addBank (std::unique_ptr<PresetBank> bank);
    /** Takes the real bank at that position out of the list. */
    std::unique_ptr<PresetBank> removeBank (int bank);
    /** Sorts the banks, stable: factory banks first, then user banks, each by name byte by
        byte. Returns each bank's folder number before the sort, in the new order; the
        indexes then equal the positions. */
    std::vector<int> sortBanks();

    /** Appends bank's sub-banks to the "All" bank by name, stamping the origin of each of
        their presets; -1 when the bank does not exist. */
    int mergeBankIntoAll (int bank);
    /** Builds the "All" bank afresh from bank 0, 1, ... */
    void rebuildAllBank();

private:
    const ProductPaths& paths;
    std::vector<std::unique_ptr<PresetBank>> banks;
    PresetBank all;
};

} // namespace vornix
