#pragma once

#include "PresetBankList.h"

#include <memory>

namespace vornix {

class ProductPaths;

/** Builds the store's banks from its folder tree: banks from save\P0 on, sub-banks from B0,
    presets from I0, each level up to the first folder without its name file (and at most
    maxBanks banks and maxEntries sub-banks or presets). Names are the name files' first
    words; a bank whose name file's second word is "FACTORY" is a factory bank. The "All"
    bank is built too. Nothing is written. */
std::unique_ptr<PresetBankList> scanStoreFolders (const ProductPaths& paths);

} // namespace vornix
