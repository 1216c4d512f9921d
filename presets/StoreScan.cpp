/*
 * Walks the store's folders in three nested loops, one per level. Each sub-bank joins its bank
 * once its presets are in, and each bank joins the list once its sub-banks are. The caller owns
 * the finished list.
 */
#include "StoreScan.h"

#include "CCPFileIO.h"
#include "ProductPaths.h"
#include "StoreFolders.h"

namespace vornix {

std::unique_ptr<PresetBankList> scanStoreFolders (const ProductPaths& paths)
{
    auto list = std::make_unique<PresetBankList> (paths);
    auto io = createFileIO (paths);
    std::string name, second;

    for (int b = 0; b < maxBanks; ++b)
    {
        const auto bankPath = bankFolderPath (paths, b);

        // Any result but ok ends the level, a failed read too: with P0, P1 and P3 on disk, P2 has
        // no name file and P3 is left out.
        if (readNameFile (*io, joinStorePath (paths, bankPath, bankNameFile), name, &second) != CCPFileIO::ok)
            break;

        auto bank = std::make_unique<PresetBank> (paths);
        // Taken before the inner loops, which read their names into the same string.
        bank->setName (name);
        bank->setUserBank (second != factoryWord);

        for (int s = 0; s < maxEntries; ++s)
        {
            const auto subBankPath = subBankFolderPath (paths, bankPath, s);

            if (readNameFile (*io, joinStorePath (paths, subBankPath, subBankNameFile), name) != CCPFileIO::ok)
                break;

            auto subBank = std::make_unique<PresetSubBank> (paths);
            subBank->setName (name);

            for (int p = 0; p < maxEntries; ++p)
            {
                const auto presetPath = joinStorePath (paths, subBankPath, numberedFolderName (presetLetter, p));

                if (readNameFile (*io, joinStorePath (paths, presetPath, presetNameFile), name) != CCPFileIO::ok)
                    break;

                auto preset = std::make_unique<Preset>();
                preset->setName (name);
                subBank->addPreset (std::move (preset), bankPath, false);
            }

            bank->addSubBank (std::move (subBank), bankPath, false);
        }

        list->addBank (std::move (bank));
    }

    // Comes last, when every bank read is in the list.
    list->rebuildAllBank();
    return list;
}

} // namespace vornix
