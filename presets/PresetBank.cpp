#include "PresetBank.h"

#include "CCPFileIO.h"
#include "ProductPaths.h"
#include "StoreFolders.h"

#include <algorithm>

namespace vornix {

namespace {

/** A bank file's bank is put together here before it moves to its number. */
juce::String stagingFolderName (int bankFolder)
{
    return numberedFolderName (bankLetter, bankFolder) + stagedFolderEnding;
}

} // namespace

PresetBank::PresetBank (const ProductPaths& productPaths)
    : paths (productPaths)
{
}

PresetBank::PresetBank (const PresetBank& other)
    : paths (other.paths),
      index (other.index),
      userBank (other.userBank),
      name (other.name)
{
    subBanks.reserve (other.subBanks.size());

    for (const auto& subBank : other.subBanks)
        subBanks.push_back (std::make_unique<PresetSubBank> (*subBank));
}

PresetSubBank* PresetBank::getSubBank (int position) const
{
    return position >= 0 && position < getSubBankCount() ? subBanks[(size_t) position].get() : nullptr;
}

int PresetBank::findSubBank (const std::string& subBankName) const
{
    for (size_t i = 0; i < subBanks.size(); ++i)
        if (subBanks[i]->getName() == subBankName)
            return (int) i;

    return -1;
}

int PresetBank::addSubBank (std::unique_ptr<PresetSubBank> subBank, const juce::String& bankPath, bool writeFolders)
{
    if (subBank == nullptr)
        return -1;

    const int position = getSubBankCount();
    subBank->setIndex (position);
    subBanks.push_back (std::move (subBank));

    return writeFolders ? createSubBankFolder (subBanks.back()->getName(), bankPath, position) : 0;
}

int PresetBank::createSubBankFolder (const std::string& subBankName, const juce::String& bankPath, int subBank) const
{
    auto io = createFileIO (paths);

    if (const int status = io->createFolder (bankPath, numberedFolderName (subBankLetter, subBank)); status != 0)
        return status;

    return createTextFile (*io, joinStorePath (paths, subBankFolderPath (paths, bankPath, subBank), subBankNameFile), subBankName);
}

int PresetBank::deleteSubBankFolder (const juce::String& bankPath, int position) const
{
    const PresetSubBank* subBank = getSubBank (position);

    if (subBank == nullptr)
        return -1;

    auto io = createFileIO (paths);
    return removeFolder (paths, *io, bankPath, numberedFolderName (subBankLetter, subBank->getIndex()));
}

int PresetBank::deleteSubBank (const juce::String& bankPath, int position)
{
    if (const int status = deleteSubBankFolder (bankPath, position); status != 0)
        return status;

    subBanks.erase (subBanks.begin() + position);
    return 0;
}

void PresetBank::clearSubBanks()
{
    subBanks.clear();
}

int PresetBank::sortSubBanks (const juce::String& bankPath)
{
    std::stable_sort (subBanks.begin(), subBanks.end(), [] (const auto& a, const auto& b) { return a->getName() < b->getName(); });
    return renumberSubBankFolders (bankPath);
}

int PresetBank::renumberSubBankFolders (const juce::String& bankPath)
{
    std::vector<int> oldNumbers;

    for (const auto& subBank : subBanks)
        oldNumbers.push_back (subBank->getIndex());

    const int status = renumberFolders (paths, bankPath, subBankLetter, oldNumbers, numberedFolderRenames (paths, bankPath, subBankLetter));

    if (status == 0)
        for (size_t i = 0; i < subBanks.size(); ++i)
            subBanks[i]->setIndex ((int) i);

    return status;
}

//==============================================================================
StoreStatus PresetBank::storeInUserFolders() const
{
    const int bankFolder = findFreeBankFolderNumber (paths);

    if (bankFolder >= maxBanks)
        return StoreStatus::full;

    auto io = createFileIO (paths);
    const auto root = paths.getRootFolder();
    const auto staging = stagingFolderName (bankFolder);
    const auto stagingPath = joinStorePath (paths, root, staging);

    io->deleteFolder (stagingPath);

    int status = io->createFolder (root, staging);

    // A stored bank carries no factory mark: it is a user bank.
    if (status == 0)
        status = createTextFile (*io, joinStorePath (paths, stagingPath, bankNameFile), name);

    for (int s = 0; s < getSubBankCount() && status == 0; ++s)
        status = storeSubBankFolder (*io, stagingPath, s);

    if (status == 0)
        status = io->renameInFolder (root, staging, numberedFolderName (bankLetter, bankFolder));

    if (status == 0)
        return StoreStatus::ok;

    io->deleteFolder (stagingPath);
    return StoreStatus::filesFailed;
}

int PresetBank::storeSubBankFolder (CCPFileIO& io, const juce::String& bankPath, int subBank) const
{
    const PresetSubBank* entry = getSubBank (subBank);

    if (const int status = io.createFolder (bankPath, numberedFolderName (subBankLetter, subBank)); status != 0)
        return status;

    const auto folder = subBankFolderPath (paths, bankPath, subBank);

    if (const int status = createTextFile (io, joinStorePath (paths, folder, subBankNameFile), entry->getName()); status != 0)
        return status;

    for (int p = 0; p < entry->getPresetCount(); ++p)
        if (const int status = storePresetFolder (io, bankPath, subBank, p); status != 0)
            return status;

    return 0;
}

int PresetBank::storePresetFolder (CCPFileIO& io, const juce::String& bankPath, int subBank, int preset) const
{
    const Preset* entry = getSubBank (subBank)->getPreset (preset);

    if (const int status = io.createFolder (subBankFolderPath (paths, bankPath, subBank), numberedFolderName (presetLetter, preset)); status != 0)
        return status;

    const auto folder = presetFolderPath (paths, bankPath, subBank, preset);

    if (const int status = createTextFile (io, joinStorePath (paths, folder, presetNameFile), entry->getName()); status != 0)
        return status;

    std::string parameters;

    for (int i = 0; i < entry->getParameterEntryCount(); ++i)
    {
        const PresetParameter* parameter = entry->getParameterEntry (i);
        parameters += parameter->getName() + " " + parameter->getValue() + "\n";
    }

    return createTextFile (io, joinStorePath (paths, folder, parameterFileName), parameters);
}

} // namespace vornix
