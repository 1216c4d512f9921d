#include "StoreRepair.h"

#include "CCPFileIO.h"
#include "ProductPaths.h"
#include "StoreFolders.h"

#include "ReplacementFile.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>

namespace vornix {

namespace {

/** Where a numbered folder stands in its level: its number (a sign and the digits
    without leading zeros, so that no length overflows), then a lettered folder before a
    bare number of the same value, then the shorter name (without leading zeros) first. */
struct FolderNumber
{
    bool negative = false;
    std::string magnitude;
    bool bare = false;
    std::string name;

    bool operator< (const FolderNumber& other) const
    {
        if (negative != other.negative)
            return negative;

        if (magnitude != other.magnitude)
        {
            const bool shorter = magnitude.size() != other.magnitude.size() ? magnitude.size() < other.magnitude.size()
                                                                             : magnitude < other.magnitude;
            return negative ? ! shorter : shorter;
        }

        if (bare != other.bare)
            return ! bare;

        if (name.size() != other.name.size())
            return name.size() < other.name.size();

        return name < other.name;
    }
};

/** The number of a folder named <letter><number> (one "-" allowed before the digits), or of
    one named by digits alone, as the first pass of a renumbering leaves it; nothing for any
    other name. */
std::optional<FolderNumber> parseFolderNumber (const std::string& name, char letter)
{
    FolderNumber number;
    number.name = name;
    number.bare = name.empty() || name[0] != letter;

    size_t i = number.bare ? 0 : 1;

    if (! number.bare && i < name.size() && name[i] == '-')
    {
        number.negative = true;
        ++i;
    }

    if (i == name.size() || name.find_first_not_of ("0123456789", i) != std::string::npos)
        return std::nullopt;

    const auto firstSignificant = name.find_first_not_of ('0', i);
    number.magnitude = firstSignificant == std::string::npos ? "0" : name.substr (firstSignificant);
    number.negative = number.negative && number.magnitude != "0";
    return number;
}

bool isStoreRootFile (const std::string& name)
{
    return std::find (std::begin (storeRootFiles), std::end (storeRootFiles), name) != std::end (storeRootFiles);
}

bool isBankFile (const std::string& name)    { return name == bankNameFile; }
bool isSubBankFile (const std::string& name) { return name == subBankNameFile; }

/** The name file, the parameter file, and the "Patch..." files (any letter case) that some
    presets carry, but not a temporary file that a write cut short left. */
bool isPresetFile (const std::string& name)
{
    if (name == presetNameFile || name == parameterFileName)
        return true;

    const auto text = juce::String (name);
    return text.startsWithIgnoreCase ("Patch") && ! text.endsWith (".tmp");
}

bool contains (const std::vector<std::string>& names, const char* name)
{
    return std::find (names.begin(), names.end(), name) != names.end();
}

} // namespace

StoreRepair::StoreRepair (const ProductPaths& productPaths)
    : paths (productPaths),
      io (createFileIO (productPaths))
{
}

StoreRepair::~StoreRepair() = default;

void StoreRepair::count (int status) noexcept
{
    if (status == CCPFileIO::ok)
        ++changes;
}

std::optional<StoreRepair::Names> StoreRepair::listNames (const juce::String& folder, bool folders)
{
    auto list = [this, &folder, folders] (int capacity, CCPFileIO::EntryName* names) {
        return folders ? io->listFolders (folder, capacity, names) : io->listFiles (folder, capacity, names);
    };

    // Most folders of the tree hold a few entries: one listing serves them.
    int capacity = 8;
    auto names = std::make_unique<CCPFileIO::EntryName[]> ((size_t) capacity);
    int found = list (capacity, names.get());

    if (found < 0)
        return std::nullopt;

    if (found > capacity)
    {
        capacity = found;
        names = std::make_unique<CCPFileIO::EntryName[]> ((size_t) capacity);
        found = std::min (capacity, list (capacity, names.get()));
    }

    Names result;

    for (int i = 0; i < found; ++i)
        result.emplace_back (names[i]);

    return result;
}

std::optional<StoreRepair::Names> StoreRepair::keepFiles (const juce::String& folder, bool (*keep) (const std::string&))
{
    auto files = listNames (folder, false);

    if (! files)
        return std::nullopt;

    Names kept;

    for (auto& name : *files)
    {
        // A writer's temporary file is its own: it goes when its writer is done, or with
        // the next writer of its file when its writer is gone.
        if (os::ReplacementFile::isTemporaryName (name))
            continue;

        if (keep (name))
            kept.push_back (std::move (name));
        else
            count (io->deleteFile (joinStorePath (paths, folder, name)));
    }

    return kept;
}

void StoreRepair::writeMissingNameFile (const juce::String& folder, const Names& files, const char* nameFile, const char* defaultName)
{
    if (! contains (files, nameFile))
        count (createTextFile (*io, joinStorePath (paths, folder, nameFile), defaultName));
}

//==============================================================================
void StoreRepair::scanUserFolder()
{
    const auto root = paths.getRootFolder();

    if (io->countFolders (root) < 0)
        count (io->createFolder ({}, root));

    if (const auto files = keepFiles (root, isStoreRootFile); files && files->empty())
        count (createTextFile (*io, joinStorePath (paths, root, storeRootFiles[0]), {}));

    const int banks = repairNumberedFolders (root, bankLetter);

    for (int b = 0; b < banks; ++b)
        checkBankFolder (b);
}

void StoreRepair::checkBankFolder (int bank)
{
    const auto folder = bankFolderPath (paths, bank);
    const auto files = keepFiles (folder, isBankFile);

    if (! files)
        return;

    writeMissingNameFile (folder, *files, bankNameFile, defaultBankName);

    const int subBanks = repairNumberedFolders (folder, subBankLetter);

    for (int s = 0; s < subBanks; ++s)
        checkSubBankFolder (bank, s);
}

void StoreRepair::checkSubBankFolder (int bank, int subBank)
{
    const auto folder = subBankFolderPath (paths, bankFolderPath (paths, bank), subBank);
    const auto files = keepFiles (folder, isSubBankFile);

    if (! files)
        return;

    writeMissingNameFile (folder, *files, subBankNameFile, defaultSubBankName);

    const int presets = repairNumberedFolders (folder, presetLetter);

    for (int p = 0; p < presets; ++p)
        checkPresetFolder (bank, subBank, p);
}

void StoreRepair::checkPresetFolder (int bank, int subBank, int preset)
{
    const auto folder = presetFolderPath (paths, bankFolderPath (paths, bank), subBank, preset);

    const auto folders = listNames (folder, true);

    if (! folders)
        return;

    for (const auto& name : *folders)
        clearAway (folder, name);

    // Only what is missing is written: an existing parameter file is never emptied.
    const auto files = keepFiles (folder, isPresetFile);

    if (! files)
        return;

    writeMissingNameFile (folder, *files, presetNameFile, defaultPresetName);

    if (! contains (*files, parameterFileName))
        count (createTextFile (*io, joinStorePath (paths, folder, parameterFileName), {}));
}

//==============================================================================
int StoreRepair::repairNumberedFolders (const juce::String& folder, char letter)
{
    const auto folders = listNames (folder, true);

    if (! folders)
        return 0;

    std::vector<FolderNumber> entries;

    for (const auto& name : *folders)
    {
        if (auto number = parseFolderNumber (name, letter))
            entries.push_back (std::move (*number));
        else
            clearAway (folder, name);
    }

    if (entries.empty())
    {
        const int status = io->createFolder (folder, numberedFolderName (letter, 0));
        count (status);
        return status == CCPFileIO::ok ? 1 : 0;
    }

    std::sort (entries.begin(), entries.end());

    std::vector<std::string> names;

    for (const auto& entry : entries)
        names.push_back (entry.name);

    renumber (folder, letter, names);
    return (int) names.size();
}

void StoreRepair::renumber (const juce::String& folder, char letter, const std::vector<std::string>& names)
{
    // The level may already hold bare numbers (taken back above): the first pass moves the
    // folders out of place to bare numbers that none of them uses.
    std::set<std::string> bareNames;

    for (const auto& name : names)
        if (name.empty() || name[0] != letter)
            bareNames.insert (name);

    std::vector<std::pair<int, std::string>> moved;
    int nextFree = (int) names.size();

    for (int i = 0; i < (int) names.size(); ++i)
    {
        const auto& name = names[(size_t) i];

        if (name == numberedFolderName (letter, i).toStdString())
            continue;

        std::string aside;

        do
            aside = std::to_string (nextFree++);
        while (bareNames.count (aside) > 0);

        if (io->renameInFolder (folder, name, aside) != CCPFileIO::ok)
            continue;

        ++changes;
        bareNames.erase (name);
        bareNames.insert (aside);
        moved.emplace_back (i, aside);
    }

    for (const auto& [position, aside] : moved)
        count (io->renameInFolder (folder, aside, numberedFolderName (letter, position)));
}

//==============================================================================
void StoreRepair::clearAway (const juce::String& folder, const std::string& name)
{
    const auto text = juce::String (name);
    const bool leftover = text.endsWith (removedFolderEnding) || text.endsWith (stagedFolderEnding);

    if (! leftover && holdsParameterFile (joinStorePath (paths, folder, name)))
        recover (folder, name);
    else
        count (io->deleteFolder (joinStorePath (paths, folder, name)));
}

bool StoreRepair::holdsParameterFile (const juce::String& folder)
{
    if (const auto files = listNames (folder, false); files && contains (*files, parameterFileName))
        return true;

    if (const auto folders = listNames (folder, true))
        for (const auto& name : *folders)
            if (holdsParameterFile (joinStorePath (paths, folder, name)))
                return true;

    return false;
}

void StoreRepair::recover (const juce::String& folder, const std::string& name)
{
    // Named after where it stood: save\P0\B1\I3 copy becomes P0-B1-I3 copy.
    const auto root = paths.getRootFolder() + paths.getSeparator();
    const auto source = joinStorePath (paths, folder, name);
    const auto place = (source.startsWith (root) ? source.substring (root.length()) : source).replace (paths.getSeparator(), "-");

    io->createFolder ({}, recoveryFolderName);

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto target = place + (attempt == 0 ? juce::String() : "-" + juce::String (attempt));

        if (io->moveFolder (source, joinStorePath (paths, recoveryFolderName, target)) == CCPFileIO::ok)
        {
            ++changes;
            return;
        }
    }
}

} // namespace vornix
