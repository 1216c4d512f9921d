/*
 * Holds a bank's sub-banks in memory, carries changes to them over to numbered folders on disk,
 * and stages an imported bank before it joins the store. A sub-bank's index is the number of its
 * folder, which can differ from its list position after a deletion or a sort until
 * renumberSubBankFolders brings the two together. StagedBankFolder goes from its constructor
 * through addPreset, once a preset, to store, which moves the folder into place. Its status keeps
 * the first failure, and later writing steps are skipped once it is set.
 */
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

// The list owns its sub-banks through unique_ptr, so each is copied into a new object; only the
// reference to the paths is shared with the original.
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

// The sub-bank joins the list before its folder is made, so it stays listed even when the status
// returned is a failure. The caller then has to drop the list, as PresetManager::finishEdit does
// by scanning the folders again.
int PresetBank::addSubBank (std::unique_ptr<PresetSubBank> subBank, const juce::String& bankPath, bool writeFolders)
{
    if (subBank == nullptr)
        return -1;

    // Taken before the append: with 2 sub-banks listed, the new one gets index 2, which is its
    // position.
    const int position = getSubBankCount();
    subBank->setIndex (position);
    subBanks.push_back (std::move (subBank));

    return writeFolders ? createSubBankFolder (subBanks.back()->getName(), bankPath, position) : 0;
}

int PresetBank::createSubBankFolder (const std::string& subBankName, const juce::String& bankPath, int subBank) const
{
    auto io = createFileIO (paths);

    return makeEntryFolder (paths, *io, bankPath, numberedFolderName (subBankLetter, subBank), [&] (const juce::String& folder) {
        return createTextFile (*io, joinStorePath (paths, folder, subBankNameFile), subBankName);
    });
}

// The folder is found by the sub-bank's index, not by its position: once the sub-bank at position
// 1 is deleted, the next one moves to position 1 but still sits in folder 2.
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
    // This also checks the position, so the erase below gets a valid one. The folder goes first:
    // when that fails, the list still holds the sub-bank.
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
    // Only the list order changes here. The indexes still name the old folders, which the
    // renumbering needs to find them.
    std::stable_sort (subBanks.begin(), subBanks.end(), [] (const auto& a, const auto& b) { return a->getName() < b->getName(); });
    return renumberSubBankFolders (bankPath);
}

int PresetBank::renumberSubBankFolders (const juce::String& bankPath)
{
    // The present folder numbers in the wanted order: "Pad" in folder 0 and "Bass" in folder 1
    // sort to Bass, Pad and give {1, 0}. After the renames Bass has index 0 and Pad index 1.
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
StagedBankFolder::StagedBankFolder (const ProductPaths& productPaths, int bankFolderNumber)
    : paths (productPaths),
      io (createFileIO (productPaths)),
      bankFolder (bankFolderNumber),
      path (joinStorePath (productPaths, productPaths.getRootFolder(), stagingFolderName (bankFolder)))
{
    // Checked before the disk is touched. With the status full, addPreset and store write nothing,
    // and made stays false, so the destructor deletes nothing.
    if (bankFolder < 0 || bankFolder >= maxBanks)
    {
        status = StoreStatus::full;
        return;
    }

    // What an import that ended half way left here is no part of the store.
    io->deleteFolder (path);
    check (io->createNewFolder (paths.getRootFolder(), stagingFolderName (bankFolder)));
    made = status == StoreStatus::ok;
}

StagedBankFolder::~StagedBankFolder()
{
    // Only the folder that this object made goes.
    if (made && ! stored)
        io->deleteFolder (path);
}

juce::String StagedBankFolder::getBankFolder() const
{
    return bankFolderPath (paths, bankFolder);
}

void StagedBankFolder::check (int fileStatus) noexcept
{
    // The first failure wins: full or inTheWay is not replaced by filesFailed, and a later success
    // does not clear an earlier failure.
    if (status == StoreStatus::ok && fileStatus != CCPFileIO::ok)
        status = StoreStatus::filesFailed;
}

// The presets of a sub-bank have to start with position 0, because that one makes the folder the
// others go into. A sub-bank without presets gets no folder, as nothing calls this for it.
bool StagedBankFolder::addPreset (int subBank, const std::string& subBankName, int preset, const Preset& read)
{
    const auto subBankFolder = subBankFolderPath (paths, path, subBank);

    if (status == StoreStatus::ok && preset == 0)
    {
        check (io->createNewFolder (path, numberedFolderName (subBankLetter, subBank)));

        if (status == StoreStatus::ok)
            check (createTextFile (*io, joinStorePath (paths, subBankFolder, subBankNameFile), subBankName));
    }

    const auto folder = presetFolderPath (paths, path, subBank, preset);

    if (status == StoreStatus::ok)
        check (io->createNewFolder (subBankFolder, numberedFolderName (presetLetter, preset)));

    if (status == StoreStatus::ok)
        check (createTextFile (*io, joinStorePath (paths, folder, presetNameFile), read.getName()));

    if (status != StoreStatus::ok)
        return false;

    // One line a pair; the text file ends each with CR LF.
    std::string parameters;
    // The 2 added for each pair are its space and its newline: "gain" with "0.5" counts 4 + 3 + 2
    // = 9 bytes.
    std::size_t size = 0;

    for (int i = 0; i < read.getParameterEntryCount(); ++i)
        size += read.getParameterEntry (i)->getName().size() + read.getParameterEntry (i)->getValue().size() + 2;

    parameters.reserve (size);

    for (int i = 0; i < read.getParameterEntryCount(); ++i)
    {
        const PresetParameter* parameter = read.getParameterEntry (i);
        parameters.append (parameter->getName()).append (" ").append (parameter->getValue()).append ("\n");
    }

    check (createTextFile (*io, joinStorePath (paths, folder, parameterFileName), parameters));
    return status == StoreStatus::ok;
}

StoreStatus StagedBankFolder::store (const std::string& bankName)
{
    // A stored bank carries no factory mark: it is a user bank.
    if (status == StoreStatus::ok)
        check (createTextFile (*io, joinStorePath (paths, path, bankNameFile), bankName));

    // Onto nothing: a folder or file that stands at the bank's number is not the import's to
    // replace, even an empty one.
    if (status == StoreStatus::ok)
    {
        // alreadyThere is picked out before check sees it, since check would turn it into
        // filesFailed.
        if (const int moved = io->moveFolder (path, getBankFolder()); moved == CCPFileIO::alreadyThere)
            status = StoreStatus::inTheWay;
        else
            check (moved);
    }

    // Set only after the move: until then the destructor still has to remove the staging folder.
    stored = status == StoreStatus::ok;
    return status;
}

} // namespace vornix
