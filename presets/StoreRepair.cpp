#include "StoreRepair.h"

#include "CCPFileIO.h"
#include "ProductPaths.h"
#include "StoreFolders.h"

#include "ReplacementFile.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace vornix {

namespace {

/** The digits without their leading zeros ("0" for zeros alone): a number of any length,
    compared as text (isBelow), never overflows. */
std::string significantDigits (const std::string& digits)
{
    const auto first = digits.find_first_not_of ('0');
    return first == std::string::npos ? "0" : digits.substr (first);
}

/** True when the number that these significant digits write is below other's. */
bool isBelow (const std::string& magnitude, const std::string& other)
{
    return magnitude.size() != other.size() ? magnitude.size() < other.size() : magnitude < other;
}

} // namespace

/** A folder of a numbered level, by where it stands in the level: its number (a sign and
    the significant digits), then at one number a lettered folder before a bare number before
    a folder put aside, then the shorter name (without leading zeros) first. */
struct StoreRepair::NumberedFolder
{
    enum class Kind
    {
        lettered,
        bare,
        /** Put aside by a renumbering (asideFolderName): magnitude is the number it came
            from, until the level is read after that renumbering's second pass. */
        aside
    };

    std::string name;
    Kind kind = Kind::lettered;
    bool negative = false;
    std::string magnitude;
    /** The number that a folder put aside was to go to. */
    std::string target;

    bool operator< (const NumberedFolder& other) const
    {
        if (negative != other.negative)
            return negative;

        if (magnitude != other.magnitude)
            return isBelow (magnitude, other.magnitude) != negative;

        if (kind != other.kind)
            return kind < other.kind;

        if (name.size() != other.name.size())
            return name.size() < other.name.size();

        return name < other.name;
    }

    /** The folder named <letter><number> (one "-" allowed before the digits), <number> as a
        renumbering's second pass leaves it, or <old>to<new> as its first pass leaves it;
        nothing for any other name. */
    static std::optional<NumberedFolder> read (const std::string& name, char letter)
    {
        const auto digitsEnd = [&name] (size_t from) { return std::min (name.find_first_not_of ("0123456789", from), name.size()); };

        NumberedFolder folder;
        folder.name = name;
        size_t i = 0;

        if (! name.empty() && name[0] == letter)
        {
            folder.negative = name.size() > 1 && name[1] == '-';
            i = folder.negative ? 2 : 1;
        }
        else
        {
            folder.kind = Kind::bare;
        }

        auto end = digitsEnd (i);

        if (end == i)
            return std::nullopt;

        folder.magnitude = significantDigits (name.substr (i, end - i));
        folder.negative = folder.negative && folder.magnitude != "0";

        if (folder.kind == Kind::bare && name.compare (end, 2, "to") == 0)
        {
            const auto targetEnd = digitsEnd (end + 2);

            if (targetEnd == end + 2)
                return std::nullopt;

            folder.kind = Kind::aside;
            folder.target = significantDigits (name.substr (end + 2, targetEnd - end - 2));
            end = targetEnd;
        }

        if (end != name.size())
            return std::nullopt;

        return folder;
    }
};

namespace {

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

    NumberedFolders entries;

    for (const auto& name : *folders)
    {
        if (auto entry = NumberedFolder::read (name, letter))
            entries.push_back (std::move (*entry));
        else
            clearAway (folder, name);
    }

    if (entries.empty())
    {
        const int status = io->createFolder (folder, numberedFolderName (letter, 0));
        count (status);
        return status == CCPFileIO::ok ? 1 : 0;
    }

    if (finishSecondPass (folder, entries) && placeCountedNumbers (folder, letter, entries))
        renumber (folder, letter, entries);

    return (int) entries.size();
}

bool StoreRepair::finishSecondPass (const juce::String& folder, NumberedFolders& entries)
{
    const auto holds = [&entries] (NumberedFolder::Kind kind) {
        return std::any_of (entries.begin(), entries.end(), [kind] (const auto& entry) { return entry.kind == kind; });
    };

    // Until a renumbering's second pass has made a bare number, the lettered folders that
    // its first pass left are those it did not move yet, and the level reads as before it
    // by the numbers the folders put aside came from; from then on, every lettered folder
    // is one in place, and the level reads as after it by the numbers they go to.
    bool whole = true;

    if (holds (NumberedFolder::Kind::aside) && holds (NumberedFolder::Kind::bare))
    {
        for (auto& entry : entries)
        {
            if (entry.kind != NumberedFolder::Kind::aside)
                continue;

            entry.magnitude = entry.target;

            if (rename (folder, entry.name, entry.target))
            {
                entry.name = entry.target;
                entry.kind = NumberedFolder::Kind::bare;
            }
            else
            {
                whole = false;
            }
        }
    }

    std::sort (entries.begin(), entries.end());
    return whole;
}

bool StoreRepair::placeCountedNumbers (const juce::String& folder, char letter, NumberedFolders& entries)
{
    // An older repair stopped in its first pass left the folders it had moved at bare
    // numbers counted up from the number of entries, in their order: they stand before
    // every folder that it had not reached, each at the first position that no folder in
    // place holds. A renumbering of today leaves no bare number as high.
    const auto entryCount = std::to_string (entries.size());
    NumberedFolders counted, others;

    for (auto& entry : entries)
    {
        const bool isCounted = entry.kind == NumberedFolder::Kind::bare && ! isBelow (entry.magnitude, entryCount);
        (isCounted ? counted : others).push_back (std::move (entry));
    }

    if (counted.empty())
    {
        entries = std::move (others);
        return true;
    }

    bool whole = true;
    auto nextCounted = counted.begin();
    auto nextOther = others.begin();
    entries.clear();

    for (int position = 0; nextCounted != counted.end() || nextOther != others.end(); ++position)
    {
        const auto name = numberedFolderName (letter, position).toStdString();

        if (nextCounted == counted.end() || (nextOther != others.end() && nextOther->name == name))
        {
            entries.push_back (std::move (*nextOther++));
            continue;
        }

        // In its place, it reads there whatever the rest of the level is.
        auto& entry = *nextCounted++;

        if (rename (folder, entry.name, name))
            entry = *NumberedFolder::read (name, letter);
        else
            whole = false;

        entries.push_back (std::move (entry));
    }

    std::sort (entries.begin(), entries.end());
    return whole;
}

void StoreRepair::renumber (const juce::String& folder, char letter, const NumberedFolders& entries)
{
    // Each folder goes to its lettered name in one rename: first those that move down, from
    // the first, then those that move up, from the last. So each lands strictly between its
    // neighbours where they stand at that moment: the level reads in the same order after
    // every rename, and no rename meets a name in use. A rename that fails ends the
    // renumbering, as a later one could pass that folder; the next start goes on from there.
    std::vector<size_t> down, up;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto target = *NumberedFolder::read (numberedFolderName (letter, (int) i).toStdString(), letter);

        if (target < entries[i])
            down.push_back (i);
        else if (entries[i] < target)
            up.push_back (i);
    }

    std::reverse (up.begin(), up.end());

    for (const auto* moves : { &down, &up })
        for (size_t i : *moves)
            if (! rename (folder, entries[i].name, numberedFolderName (letter, (int) i)))
                return;
}

bool StoreRepair::rename (const juce::String& folder, const std::string& from, const juce::String& to)
{
    // A renumbering replaces nothing that stands at a name, not even an empty folder.
    const int status = io->moveFolder (joinStorePath (paths, folder, from), joinStorePath (paths, folder, to));
    count (status);
    return status == CCPFileIO::ok;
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
