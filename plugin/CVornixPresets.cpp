// CVornix: the preset selection, the presets' parameter files and bank files.

#include "CVornix.h"

#include "BankFile.h"
#include "CCPFileIO.h"
#include "ChunkStream.h"
#include "ParameterFile.h"
#include "ParameterIndex.h"
#include "PresetBank.h"
#include "PresetId.h"
#include "PresetManager.h"
#include "ProductPaths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace vornix {

namespace {

/** Copies a name, cut to a name buffer, into text (which may be the name itself). */
void copyName (char* text, const char* name) noexcept
{
    const std::size_t length = name != nullptr ? strnlen (name, (std::size_t) CVornix::nameSize - 1) : 0;
    std::memmove (text, name != nullptr ? name : "", length);
    text[length] = 0;
}

/** The entry called name among count (nameOf (n) names entry n; accept decides among those of
    that name): preferred when that one has the name, else the first that has it; -1 when
    none has. Allocates nothing. */
template <typename NameOf, typename Accept>
int findNamed (const char* name, int count, int preferred, NameOf nameOf, Accept accept)
{
    const auto matches = [&] (int n) { return nameOf (n) == name && accept (n); };

    if (preferred >= 0 && preferred < count && matches (preferred))
        return preferred;

    for (int n = 0; n < count; ++n)
        if (matches (n))
            return n;

    return -1;
}

constexpr auto anyEntry = [] (int) { return true; };

void logRefusedBankFile (const juce::String& why)
{
    juce::Logger::writeToLog ("Bank file refused: " + why);
}

} // namespace

//==============================================================================
// Counts and names

int CVornix::getBankCount()
{
    return store->getBankCount();
}

int CVornix::getSubBankCount (int bank)
{
    return store->getSubBankCount (bank);
}

int CVornix::getPresetCount (int bank, int subBank)
{
    return store->getPresetCount (bank, subBank);
}

void CVornix::getBankName (char* text, int bank)
{
    store->getBankName (bank, text, nameSize);
}

void CVornix::getSubBankName (char* text, int subBank, int bank)
{
    store->getSubBankName (bank < 0 ? getCurrentBank() : bank, subBank, text, nameSize);
}

void CVornix::getPresetName (char* text, int preset, int bank, int subBank)
{
    store->getPresetName (bank < 0 ? getCurrentBank() : bank, subBank < 0 ? getCurrentSubBank() : subBank, preset, text, nameSize);
}

void CVornix::getCurrentNames (char* bank, char* subBank, char* preset)
{
    copyName (bank, selectedNames[0]);
    copyName (subBank, selectedNames[1]);
    copyName (preset, selectedNames[2]);
}

void CVornix::setCurrentNames (const char* bank, const char* subBank, const char* preset)
{
    copyName (selectedNames[0], bank);
    copyName (selectedNames[1], subBank);
    copyName (selectedNames[2], preset);
}

bool CVornix::isUserBank (int bank)
{
    const PresetManager* manager = getPresetManager();
    return manager != nullptr && manager->isUserBank (bank);
}

bool CVornix::bankNameExists (const char* name)
{
    const PresetManager* manager = getPresetManager();
    return manager != nullptr && name != nullptr && manager->findBank (name) >= 0;
}

bool CVornix::subBankNameExists (const char* name, int bank)
{
    const PresetManager* manager = getPresetManager();

    if (manager == nullptr || name == nullptr)
        return false;

    auto banks = manager->read();
    const PresetBank* b = banks->getBank (bank);
    return b != nullptr && b->findSubBank (name) >= 0;
}

bool CVornix::presetNameExists (const char* name, int bank, int subBank)
{
    const PresetManager* manager = getPresetManager();

    if (manager == nullptr || name == nullptr)
        return false;

    auto banks = manager->read();
    const PresetBank* b = banks->getBank (bank);
    const PresetSubBank* s = b != nullptr ? b->getSubBank (subBank) : nullptr;
    return s != nullptr && s->findPreset (name) >= 0;
}

void CVornix::addPresetTreeListener (PresetTreeListener* listener)
{
    if (PresetManager* manager = getPresetManager())
        manager->addListener (listener);
}

void CVornix::removePresetTreeListener (PresetTreeListener* listener)
{
    if (PresetManager* manager = getPresetManager())
        manager->removeListener (listener);
}

//==============================================================================
// Selecting

void CVornix::refreshCounts()
{
    PresetSelection& s = model.getSelection();
    s.bankCount = store->getBankCount();
    s.subBankCount = store->getSubBankCount (s.bank);
    s.presetCount = store->getPresetCount (s.bank, s.subBank);
}

void CVornix::writeSelectionWords()
{
    writeSelectionWords (model.getProgram());
}

void CVornix::writeSelectionWords (ProgramBlock& program) const
{
    const PresetSelection& s = model.getSelection();
    *parameterWord (program, param::kBank) = selectionWord (s.bank, s.bankCount);
    *parameterWord (program, param::kSubBank) = selectionWord (s.subBank, s.subBankCount);
    *parameterWord (program, param::kPreset) = selectionWord (s.preset, s.presetCount);
}

void CVornix::takeIdentityFromStore()
{
    const PresetSelection& s = model.getSelection();
    store->getBankName (s.bank, selectedNames[0], nameSize);
    store->getSubBankName (s.bank, s.subBank, selectedNames[1], nameSize);
    store->getPresetName (s.bank, s.subBank, s.preset, selectedNames[2], nameSize);
    std::memcpy (previousNames, selectedNames, sizeof (previousNames));

    // Presets of one name from several banks meet in the "All" bank: the bank that stores
    // this one tells it from the others.
    identityInAllBank = s.bank == store->getBankCount() - 1;
    originBankName[0] = 0;

    if (const PresetManager* manager = getPresetManager(); manager != nullptr && identityInAllBank)
    {
        auto banks = manager->read();

        if (const Preset* p = banks->getPreset (s.bank, s.subBank, s.preset))
            copyName (originBankName, banks->getBankName (p->getOriginBank()).c_str());
    }
}

int CVornix::selectBank (int bank)
{
    PresetSelection& s = model.getSelection();
    s.bankCount = store->getBankCount();
    s.bank = wrapSelection (bank, s.bankCount);
    s.subBankCount = store->getSubBankCount (s.bank);
    if (s.subBank >= s.subBankCount)
        s.subBank = 0;
    s.presetCount = store->getPresetCount (s.bank, s.subBank);
    if (s.preset >= s.presetCount)
        s.preset = 0;
    writeSelectionWords();
    return loadSelectedPreset();
}

int CVornix::selectSubBank (int subBank)
{
    PresetSelection& s = model.getSelection();
    s.subBank = wrapSelection (subBank, s.subBankCount);
    s.presetCount = store->getPresetCount (s.bank, s.subBank);
    if (s.preset >= s.presetCount)
        s.preset = 0;
    writeSelectionWords();
    return loadSelectedPreset();
}

int CVornix::selectPreset (int preset)
{
    PresetSelection& s = model.getSelection();
    s.preset = wrapSelection (preset, s.presetCount);
    writeSelectionWords();
    const int result = loadSelectedPreset();
    if (result == 0)
        patchWheelAfterLoad();
    return result;
}

int CVornix::selectBankSubBankPreset (int bank, int subBank, int preset)
{
    // The audio is silent while the preset loads, and plays again however the load ends;
    // the first selection gives the audio thread time to finish the block it is in.
    const ScopedProcessLock silence (getProcessLock());
    int result = 1;

    try
    {
        PresetSelection& s = model.getSelection();
        s.bankCount = store->getBankCount();
        s.bank = wrapSelection (bank, s.bankCount);
        s.subBankCount = store->getSubBankCount (s.bank);
        s.subBank = wrapSelection (subBank, s.subBankCount);
        s.presetCount = store->getPresetCount (s.bank, s.subBank);
        s.preset = wrapSelection (preset, s.presetCount);
        writeSelectionWords();
        result = loadSelectedPreset();
        if (result == 0)
            patchWheelAfterLoad();
    }
    catch (...)
    {
    }

    return result;
}

void CVornix::patchWheelAfterLoad()
{
    model.ensureDefaultPatch();
    model.setEdited (false);
}

template <typename AcceptPreset>
CVornix::Place CVornix::findPlace (const PresetBankList& banks, const char* const (&names)[3], Place preferred, int bank,
                                   AcceptPreset acceptPreset)
{
    Place place;
    place.bank = bank >= 0 ? bank
                           : findNamed (names[0], banks.getBankCount(), preferred.bank,
                                        [&] (int n) -> const std::string& { return banks.getBankName (n); }, anyEntry);
    if (place.bank < 0)
        return place;

    const bool sameBank = place.bank == preferred.bank;
    place.subBank = findNamed (names[1], banks.getSubBankCount (place.bank), sameBank ? preferred.subBank : -1,
                               [&] (int n) -> const std::string& { return banks.getSubBankName (place.bank, n); }, anyEntry);
    if (place.subBank < 0)
        return place;

    const bool sameSubBank = sameBank && place.subBank == preferred.subBank;
    place.preset = findNamed (names[2], std::max (banks.getPresetCount (place.bank, place.subBank), 0),
                              sameSubBank ? preferred.preset : -1,
                              [&] (int n) -> const std::string& { return banks.getPresetName (place.bank, place.subBank, n); },
                              [&] (int n) { return acceptPreset (banks.getPreset (place.bank, place.subBank, n)); });
    return place;
}

CVornix::Place CVornix::findIdentity (const PresetBankList& banks) const
{
    const PresetSelection& s = model.getSelection();
    const char* const names[3] = { previousNames[0], previousNames[1], previousNames[2] };

    // In the "All" bank, of the presets of this name, the one of the bank that stores it.
    return findPlace (banks, names, { s.bank, s.subBank, s.preset }, identityInAllBank ? banks.getBankCount() : -1,
                      [&] (const Preset* p) {
                          return ! identityInAllBank || originBankName[0] == 0
                                 || (p != nullptr && banks.getBankName (p->getOriginBank()) == originBankName);
                      });
}

CVornix::Place CVornix::findChosen (const std::array<std::string, 3>& chosen, Place chosenAt)
{
    const char* const names[3] = { chosen[0].c_str(), chosen[1].c_str(), chosen[2].c_str() };
    auto banks = getPresetManager()->read();
    return findPlace (*banks, names, chosenAt, -1, [] (const Preset*) { return true; });
}

void CVornix::findSelectionAgain()
{
    const PresetManager* manager = getPresetManager();

    if (manager == nullptr)
        return;

    auto banks = manager->read();
    const Place place = findIdentity (*banks);
    PresetSelection& s = model.getSelection();
    s.bank = place.bank;
    s.subBank = place.subBank;
    s.preset = place.preset;
    s.bankCount = banks->getBankCount() + 1;
    s.subBankCount = banks->getSubBankCount (s.bank);
    s.presetCount = banks->getPresetCount (s.bank, s.subBank);
    s.markLoaded();

    // Gone from the store (another program deleted it), the sound is stored nowhere now.
    if (place.preset < 0)
        model.setEdited (true);
    else
        // Renumbered, the words must name it again: a bank select reads the sub-bank and
        // preset from them, and the host shows them.
        writeSelectionWords();
}

void CVornix::onPresetTreeChanged()
{
    findSelectionAgain();

    if (instrumentEditor != nullptr)
        instrumentEditor->onPresetTreeChanged();
}

void CVornix::restoreSelectionByNames()
{
    PresetSelection& s = model.getSelection();
    const PresetSelection byWords = s;
    bool named = false;

    if (const PresetManager* manager = getPresetManager())
    {
        auto banks = manager->read();
        // A path names a real bank by its name, and the "All" bank by its own where no real
        // bank has that name; which of the "All" bank's presets of that name, the selection
        // words tell.
        identityInAllBank = banks->findBank (previousNames[0]) < 0 && banks->getBankName (banks->getBankCount()) == previousNames[0];
        originBankName[0] = 0;
        const Place place = findIdentity (*banks);

        if ((named = place.preset >= 0))
        {
            s.bank = place.bank;
            s.subBank = place.subBank;
            s.preset = place.preset;
            refreshCounts();
            writeSelectionWords();

            if (const Preset* p = banks->getPreset (s.bank, s.subBank, s.preset); p != nullptr && identityInAllBank)
                copyName (originBankName, banks->getBankName (p->getOriginBank()).c_str());
        }
    }

    if (! named)
    {
        // The path holds names cut short, or names with "/" in them, or names of a store that
        // is not this one: the selection words tell the preset, and give the names.
        s = byWords;
        refreshCounts();
        if (s.preset >= 0 && s.preset < s.presetCount)
            takeIdentityFromStore();
    }

    std::memcpy (previousNames, selectedNames, sizeof (previousNames));
}

bool CVornix::differsFromStoredPreset()
{
    const PresetSelection& s = model.getSelection();
    const ProgramBlock& current = model.getProgram();

    // The preset as a selection leaves it: its file read over the default program, with and
    // without the wheel that a selection patches in where the preset plays neither it nor an
    // LFO (a program change on the audio thread does not).
    ProgramBlock stored = current;
    makeDefaultProgram (stored);
    stored.controlMapId = 0;
    PresetAttributes storedAttributes;

    if (s.preset < 0 || ! store->loadPreset (s.bank, s.subBank, s.preset, stored, storedAttributes))
        return true;

    // The same names and attributes for both: only what the sound is made of compares.
    const auto text = [this] (const ProgramBlock& program) { return parameterFile::format (program, "", "", "", attributes); };
    const std::string sound = text (current);

    if (sound == text (stored))
        return false;

    model.ensureDefaultPatch (stored);
    return sound != text (stored);
}

//==============================================================================
// Loading

int CVornix::loadSelectedPreset()
{
    PresetSelection& s = model.getSelection();
    s.bankCount = store->getBankCount();
    s.bank = wrapSelection (s.bank, s.bankCount);
    s.subBankCount = store->getSubBankCount (s.bank);
    s.subBank = wrapSelection (s.subBank, s.subBankCount);
    s.presetCount = store->getPresetCount (s.bank, s.subBank);
    s.preset = wrapSelection (s.preset, s.presetCount);

    // The preset is read beside the live program, so one that cannot be read whole changes
    // nothing that sounds.
    ProgramBlock loaded = model.getProgram();
    makeDefaultProgram (loaded);
    loaded.controlMapId = 0;
    PresetAttributes loadedAttributes;

    if (! store->loadPreset (s.bank, s.subBank, s.preset, loaded, loadedAttributes))
        return 1;

    SynthEngine::reset (engine);
    takeIdentityFromStore();
    s.markLoaded();
    composePresetPath (loaded, selectedNames[0], selectedNames[1], selectedNames[2]);
    writeSelectionWords (loaded);
    model.getProgram() = loaded;
    attributes = loadedAttributes;

    model.setBulkReload (true);
    selectProgram (0);
    model.setBulkReload (false);
    model.setEdited (false);
    updateDisplay();
    return 0;
}

//==============================================================================
// Saving

std::unique_ptr<CCPFileIO> CVornix::stageParameterFile (const PresetManager& manager, const Place& at,
                                                        const std::array<std::string, 3>& names)
{
    // Written to a temporary beside the old file, which it replaces only whole, at close.
    auto file = manager.openParameterFile (at.bank, at.subBank, at.preset);

    if (file == nullptr)
        return nullptr;

    const std::string text = parameterFile::format (model.getProgram(), names[0].c_str(), names[1].c_str(), names[2].c_str(), attributes);

    if (file->write (text.data(), 1, (int) text.size()) != CCPFileIO::ok || file->stage() != CCPFileIO::ok)
        return nullptr;

    return file;
}

std::array<std::string, 3> CVornix::namesOf (int bank, int subBank, int preset)
{
    std::array<std::string, 3> names;

    if (const PresetManager* manager = getPresetManager())
    {
        auto banks = manager->read();
        const PresetBank* b = banks->getRealBank (bank);
        const PresetSubBank* s = b != nullptr && subBank >= 0 ? b->getSubBank (subBank) : nullptr;
        const Preset* p = s != nullptr && preset >= 0 ? s->getPreset (preset) : nullptr;
        names[0] = b != nullptr ? b->getName() : std::string();
        names[1] = s != nullptr ? s->getName() : std::string();
        names[2] = p != nullptr ? p->getName() : std::string();
    }

    return names;
}

bool CVornix::findSaveTarget (int& bank, int& subBank, int& preset)
{
    const PresetManager* manager = getPresetManager();

    if (manager == nullptr)
        return false;

    auto banks = manager->read();
    const Place place = findIdentity (*banks);
    const Preset* entry = banks->getPreset (place.bank, place.subBank, place.preset);

    if (entry == nullptr)
        return false;

    // A preset of the "All" bank is saved where it is stored.
    const bool inAllBank = place.bank == banks->getBankCount();
    bank = inAllBank ? entry->getOriginBank() : place.bank;
    subBank = inAllBank ? entry->getOriginSubBank() : place.subBank;
    preset = inAllBank ? entry->getOriginPreset() : place.preset;
    return true;
}

StoreStatus CVornix::savePreset (bool remakeWhatIsGone)
{
    return save (SaveKind::onto, {}, {}, remakeWhatIsGone);
}

StoreStatus CVornix::saveAsNewPreset (int bank, int subBank)
{
    const auto names = namesOf (bank, subBank);
    return names[1].empty() ? StoreStatus::gone : save (SaveKind::newPreset, names[0], names[1], true);
}

StoreStatus CVornix::saveAsNewSubBank (int bank)
{
    const auto names = namesOf (bank);
    return names[0].empty() ? StoreStatus::gone : save (SaveKind::newSubBank, names[0], {}, true);
}

StoreStatus CVornix::saveAsNewBank()
{
    return save (SaveKind::newBank, {}, {}, true);
}

StoreStatus CVornix::save (SaveKind kind, const std::string& bankName, const std::string& subBankName, bool remakeWhatIsGone)
{
    PresetManager* manager = getPresetManager();

    if (manager == nullptr)
        return StoreStatus::filesFailed;

    // From finding the preset to writing its file no other process changes the store; what
    // one changed before is read first, and the selection found again by its names.
    const StoreStatus status = manager->runCommand ([&] {
        // Nothing is renamed or written until the folders are known to hold the preset that
        // the lists name: where they do not, the store reads them again and the selection
        // is found again by its names, or is gone.
        if (int bank = 0, subBank = 0, preset = 0; kind == SaveKind::onto && findSaveTarget (bank, subBank, preset))
            manager->confirmFolders (bank, subBank, preset);

        SaveTarget target;
        target.kind = kind;
        target.names = { bankName, subBankName, {} };
        StoreStatus refusal = findWhereToSave (target, remakeWhatIsGone);

        if (refusal == StoreStatus::ok)
            refusal = target.named ? saveAsSelected (*manager, target) : saveMadeOrFound (*manager, target);

        // A save that failed changed nothing (or says partlyDone), and the selection keeps
        // its names.
        if (refusal != StoreStatus::ok)
            return refuseSave (refusal);

        selectSavedPreset (target);
        model.setEdited (false);
        return StoreStatus::ok;
    });

    // The store was not to be had: nothing was renamed either.
    return status == StoreStatus::busy ? refuseSave (status) : status;
}

StoreStatus CVornix::findWhereToSave (SaveTarget& target, bool remakeWhatIsGone)
{
    // A new entry goes where the caller's names say; the store chooses its own names
    // ("Default" and a number).
    if (target.kind != SaveKind::onto)
        return StoreStatus::ok;

    Place& at = target.place;

    if ((target.named = findSaveTarget (at.bank, at.subBank, at.preset)))
    {
        target.names = namesOf (at.bank, at.subBank, at.preset);
        target.firstRenamed = identityInAllBank ? subBankLevel : bankLevel;
        return StoreStatus::ok;
    }

    // A preset that is gone is made anew by its names, as far as they are gone.
    if (! remakeWhatIsGone)
        return StoreStatus::gone;

    // Which of the banks held a preset of the "All" bank, a restored state may not tell.
    if (identityInAllBank && originBankName[0] == 0)
        return StoreStatus::gone;

    target.names = { identityInAllBank ? originBankName : previousNames[0], previousNames[1], previousNames[2] };
    return StoreStatus::ok;
}

StoreStatus CVornix::makeWhatIsMissing (PresetManager& manager, SaveTarget& target)
{
    auto& names = target.names;
    Place& at = target.place;
    at = findStored (names);

    // A new entry goes where the caller's names say, in the store as it now is: a bank or
    // sub-bank that another process deleted meanwhile is not made anew unasked.
    if ((target.kind == SaveKind::newPreset && at.subBank < 0) || (target.kind == SaveKind::newSubBank && at.bank < 0))
        return StoreStatus::gone;

    // A new entry is a new sound: none of the attributes of the preset it came from. Its
    // parameter file is written as it is made, so that the store takes away again all that a
    // failed save made of it.
    const PresetAttributes none;
    const PresetAttributes& kept = target.kind == SaveKind::onto ? attributes : none;
    const auto parameters = [this, &kept] (const std::string& bank, const std::string& subBank, const std::string& preset) {
        return parameterFile::format (model.getProgram(), bank.c_str(), subBank.c_str(), preset.c_str(), kept);
    };
    StoreStatus status = StoreStatus::ok;
    target.made = true;

    if (target.kind == SaveKind::newBank || at.bank < 0)
        status = manager.newBank (names[0], names[1], names[2], parameters);
    else if (target.kind == SaveKind::newSubBank || at.subBank < 0)
        status = manager.newSubBank (names[1], names[2], at.bank, parameters);
    else if (target.kind == SaveKind::newPreset || at.preset < 0)
        status = manager.newPreset (names[2], at.bank, at.subBank, parameters);
    else
        target.made = false;

    // The store says why nothing was made (full, busy, gone, in the way, files that failed);
    // a bank or sub-bank that it did not find where the lists had it is one that the save
    // could not write into.
    if (status != StoreStatus::ok)
        return status == StoreStatus::missing ? StoreStatus::filesFailed : status;

    at = findStored (names);

    if (target.kind != SaveKind::onto)
        attributes.clear();

    return StoreStatus::ok;
}

StoreStatus CVornix::saveMadeOrFound (PresetManager& manager, SaveTarget& target)
{
    if (const StoreStatus status = makeWhatIsMissing (manager, target); status != StoreStatus::ok)
        return status;

    // A preset made anew was written as it was made.
    if (target.made)
        return StoreStatus::ok;

    if (target.place.preset < 0)
        return StoreStatus::filesFailed;

    auto file = stageParameterFile (manager, target.place, target.names);
    return file != nullptr && file->close() == CCPFileIO::ok ? StoreStatus::ok : StoreStatus::filesFailed;
}

StoreStatus CVornix::saveAsSelected (PresetManager& manager, SaveTarget& target)
{
    // The stored preset takes the names given to the selection, on the levels it has in its
    // own bank, unless another entry has one of them.
    const std::array<std::string, 3> kept = target.names;
    std::array<std::string, 3> renamed = kept;

    for (int level = target.firstRenamed; level <= presetLevel; ++level)
    {
        if (std::strcmp (selectedNames[level], previousNames[level]) == 0 || selectedNames[level][0] == 0)
            continue;

        auto probe = kept;
        probe[level] = selectedNames[level];

        if (findStored (probe).at (level) >= 0)
            return StoreStatus::nameTaken;

        renamed[level] = probe[level];
    }

    // The new parameters, under the new names, are on the disk before any name changes: a
    // disk that refuses them refuses the save with nothing changed. The file is written in
    // its folder as it was opened, which it follows through the renumbering of the renames.
    auto file = stageParameterFile (manager, target.place, renamed);

    if (file == nullptr)
        return StoreStatus::filesFailed;

    std::vector<int> levels;

    for (int level = target.firstRenamed; level <= presetLevel; ++level)
        if (renamed[level] != kept[level])
            levels.push_back (level);

    // The last rename puts the parameters in place as its own last step, so that the store
    // undoes it, to the last folder number, when that is refused.
    bool closed = false;
    const PresetManager::LastStep putInPlace = [&file, &closed] {
        closed = true;
        return file->close();
    };
    std::vector<int> done;
    std::array<PresetManager::NameFileBytes, 3> nameFiles;
    StoreStatus status = StoreStatus::ok;

    for (const int level : levels)
    {
        // The store found the name taken on its folders, by an entry that the lists did not
        // show yet (put in by hand), or could not rename: either way the save stops here.
        if ((status = renameStored (manager, target, level, renamed[level], level == levels.back() ? putInPlace : nullptr, nameFiles[level]))
            != StoreStatus::ok)
            break;

        done.push_back (level);
    }

    if (status == StoreStatus::ok && ! closed && file->close() != CCPFileIO::ok)
        status = StoreStatus::filesFailed;

    if (status == StoreStatus::ok)
        return status;

    // Nothing of a save that failed stays: its parameters go, and the entries renamed before
    // the one that failed take back their names, last first, and their name files' bytes.
    file.reset();

    for (auto level = done.rbegin(); level != done.rend(); ++level)
        if (renameStored (manager, target, *level, kept[*level], nullptr, nameFiles[*level]) != StoreStatus::ok)
            return StoreStatus::partlyDone;

    return status;
}

StoreStatus CVornix::renameStored (PresetManager& manager, SaveTarget& target, int level, const std::string& name,
                                   const std::function<int()>& then, std::optional<std::string>& nameFile)
{
    const Place& at = target.place;
    const StoreStatus status = level == bankLevel      ? manager.renameBank (name, at.bank, then, &nameFile)
                               : level == subBankLevel ? manager.renameSubBank (name, at.bank, at.subBank, then, &nameFile)
                                                       : manager.renamePreset (name, at.bank, at.subBank, at.preset, then, &nameFile);

    // A rename sorts its level, and one that failed has the lists read again from the
    // folders: the entries are found again where they stand now.
    if (status == StoreStatus::ok)
        target.names[level] = name;

    target.place = findStored (target.names);
    return status;
}

void CVornix::selectSavedPreset (const SaveTarget& target)
{
    // The selection names the preset written: the one it named, under the names it now has,
    // or the new one, which its own bank stores.
    for (int level = target.firstRenamed; level <= presetLevel; ++level)
        copyName (selectedNames[level], target.names[level].c_str());

    if (! target.named)
        identityInAllBank = false;

    std::memcpy (previousNames, selectedNames, sizeof (previousNames));
    if (identityInAllBank)
        copyName (originBankName, target.names[0].c_str());
    else
        originBankName[0] = 0;

    findSelectionAgain();
    writeSelectionWords();
    composePresetPath (model.getProgram(), selectedNames[0], selectedNames[1], selectedNames[2]);
}

StoreStatus CVornix::refuseSave (StoreStatus status)
{
    std::memcpy (selectedNames, previousNames, sizeof (selectedNames));
    return status;
}

CVornix::Place CVornix::findStored (const std::array<std::string, 3>& names) const
{
    auto banks = getPresetManager()->read();
    Place place;
    place.bank = banks->findBank (names[0]);
    const PresetBank* b = banks->getRealBank (place.bank);
    place.subBank = b != nullptr ? b->findSubBank (names[1]) : -1;
    const PresetSubBank* s = b != nullptr ? b->getSubBank (place.subBank) : nullptr;
    place.preset = s != nullptr ? s->findPreset (names[2]) : -1;
    return place;
}

//==============================================================================
// Deleting

StoreStatus CVornix::deletePreset (int bank, int subBank, int preset, DeleteGuard guard)
{
    return deleteEntry (presetLevel, { bank, subBank, preset }, guard);
}

StoreStatus CVornix::deleteSubBank (int bank, int subBank, DeleteGuard guard)
{
    return deleteEntry (subBankLevel, { bank, subBank, -1 }, guard);
}

StoreStatus CVornix::deleteBank (int bank, DeleteGuard guard)
{
    return deleteEntry (bankLevel, { bank, -1, -1 }, guard);
}

StoreStatus CVornix::deleteEntry (int level, Place chosenAt, DeleteGuard guard)
{
    PresetManager* manager = getPresetManager();

    if (manager == nullptr)
        return StoreStatus::gone;

    // What the user chose, by its names in the lists the menus showed; then, the store held,
    // where it stands now.
    const auto chosen = namesOf (chosenAt.bank, chosenAt.subBank, chosenAt.preset);

    return manager->runCommand ([&] {
        const Place at = findChosen (chosen, chosenAt);

        if (at.at (level) < 0)
            return StoreStatus::gone;

        if (guard == DeleteGuard::keepLast)
        {
            // The entries that the level keeps one of: the user banks, or the entry's own
            // sub-banks or presets.
            int kept = 0;

            if (level == bankLevel)
                for (int b = 0; b < manager->getBankCount(); ++b)
                    kept += manager->isUserBank (b) ? 1 : 0;
            else
                kept = level == subBankLevel ? manager->getSubBankCount (at.bank) : manager->getPresetCount (at.bank, at.subBank);

            if (! manager->isUserBank (at.bank) || kept < 2)
                return StoreStatus::entryKept;
        }

        // Whether the preset that the selection names goes with it.
        Place named;
        bool selected = findSaveTarget (named.bank, named.subBank, named.preset) && ! identityInAllBank;

        for (int above = bankLevel; above <= level; ++above)
            selected = selected && named.at (above) == at.at (above);

        // What a failed delete left, the store told as it read its folders again.
        const StoreStatus status = level == bankLevel      ? manager->deleteBank (at.bank)
                                   : level == subBankLevel ? manager->deleteSubBank (at.bank, at.subBank)
                                                           : manager->deletePreset (at.bank, at.subBank, at.preset);

        // Another preset: the selection was found again as the store told of the change. Its
        // own: the first preset from the level deleted down.
        if (status == StoreStatus::ok && selected)
        {
            PresetSelection& s = model.getSelection();
            int* const indexes[] = { &s.bank, &s.subBank, &s.preset };

            for (int below = level; below <= presetLevel; ++below)
                *indexes[below] = 0;

            if (level == bankLevel)
                selectBank (0);
            if (level <= subBankLevel)
                selectSubBank (0);
            selectPreset (0);
        }

        return status;
    });
}

//==============================================================================
// Bank files

bool CVornix::canExport (bankFile::Kind kind)
{
    return kind == bankFile::onePreset || ! identityInAllBank;
}

CommandResult CVornix::exportSelection (CCPFileIO& file, bankFile::Kind kind)
{
    PresetManager* manager = getPresetManager();
    CommandResult result;

    if (manager == nullptr || paths == nullptr || ! canExport (kind))
    {
        result.store = StoreStatus::missing;
        return result;
    }

    // The folders are read between other processes' edits, where the selection stands now.
    result.store = manager->runCommand ([&] {
        Place at;

        if (identityInAllBank)
        {
            // Only a preset, from where it is stored.
            if (! findSaveTarget (at.bank, at.subBank, at.preset))
                return StoreStatus::gone;
        }
        else
        {
            at = findIdentity (*manager->read());
        }

        const int exportedLevel = kind == bankFile::wholeBank ? at.bank : kind == bankFile::oneSubBank ? at.subBank : at.preset;

        if (exportedLevel < 0)
            return StoreStatus::gone;

        PresetBank exported (*paths);
        const int status = exported.exportToFile (file, kind, at.bank, at.subBank, at.preset, &result.uncarried);

        // A write that failed is the file's (the system said why to the command of the
        // user's that runs it); any other failure is a store file's that could not be read.
        if (status == ChunkStream::writeFailed)
        {
            result.file = BankFileStatus::notWritten;
        }
        else if (status == bankFile::notCarried)
        {
            result.file = BankFileStatus::notCarried;
        }
        else if (status != 0)
        {
            return StoreStatus::filesFailed;
        }

        return StoreStatus::ok;
    });

    return result;
}

CommandResult CVornix::importBankFile (CCPFileIO& file)
{
    PresetManager* manager = getPresetManager();
    CommandResult result;

    if (manager == nullptr || paths == nullptr)
    {
        result.store = StoreStatus::missing;
        return result;
    }

    // From the file's first record to the bank's place in the list, no other process changes
    // the store: the bank's folder, put together aside as the file is read, keeps its number,
    // and its name stays free. That number is the lists' next one, once the lists are known
    // to hold every bank folder as it stands (read again where they do not).
    result.store = manager->runCommand ([&] {
        manager->confirmFolders (-1, -1, -1, true);
        auto bank = std::make_unique<PresetBank> (*paths);
        StagedBankFolder staged (*paths, manager->getBankCount());
        bool corrupted = false;
        const int status = bank->readBankFile (file, corrupted, [&staged] (int subBank, const std::string& subBankName, int preset,
                                                                           const Preset& read) {
            return staged.addPreset (subBank, subBankName, preset, read);
        });

        if (status == bankFile::stopped)
            return staged.getStatus();

        if (status != 0)
        {
            logRefusedBankFile (corrupted ? "it holds records that no bank file holds, or more than a preset of the store holds"
                                : status == bankFile::badCount ? "it counts no sub-bank, an empty sub-bank, or more than the store holds"
                                                               : "it ends before its last record");
            result.file = BankFileStatus::refused;
            return StoreStatus::ok;
        }

        bank->setName (manager->makeUniqueBankName (bank->getName()));

        if (const StoreStatus folder = staged.store (bank->getName()); folder != StoreStatus::ok)
        {
            // What stands at the bank's number stays as it is, and the box names it.
            if (folder == StoreStatus::inTheWay)
                result.standing = createFileIO (*paths)->getDataRoot().getChildFile (toSystemPath (staged.getBankFolder()));

            return folder;
        }

        if (const StoreStatus added = manager->addBank (std::move (bank), false); added != StoreStatus::ok)
            return added;

        manager->sortBanks();
        // Every instance, this one among them, finds its selection again by its names.
        manager->notifyBankListChanged();
        return StoreStatus::ok;
    });

    result.concerned = createFileIO (*paths)->getDataRoot().getChildFile (toSystemPath (paths->getRootFolder()));
    return result;
}

void CVornix::reportRefusedBankFile (const juce::String& why)
{
    logRefusedBankFile (why);
    parts.showImportFailed();
}

bool CVornix::bankExists (const std::string& name)
{
    const PresetManager* manager = getPresetManager();
    return manager != nullptr && manager->findBank (name) >= 0;
}

IAutoloaderSupport::ImportResult CVornix::importBank (CCPFileIO& file)
{
    const CommandResult result = importBankFile (file);

    if (result.file == BankFileStatus::refused)
    {
        parts.showImportFailed();
        return ImportResult::refused;
    }

    return result.succeeded() ? ImportResult::imported : ImportResult::notStored;
}

juce::File CVornix::getAutoloadFolder()
{
    if (paths == nullptr)
        return {};

    const auto root = createFileIO (*paths)->getDataRoot();
    return root != juce::File() ? root.getChildFile (autoloadFolderName) : juce::File();
}

//==============================================================================
// Named fields

ParameterField CVornix::getFieldByIndex (int index) noexcept
{
    return vornix::getFieldByIndex (model.getProgram(), index);
}

void CVornix::setFieldByName (const char* key, float value) noexcept
{
    vornix::setFieldByName (model.getProgram(), key, value);
}

int CVornix::parameterIndexFromName (const char* key, int& index) noexcept
{
    return vornix::parameterIndexFromName (key, index);
}

//==============================================================================
// Preset ids

int CVornix::getNextPresetId (int id)
{
    int bank = 0, subBank = 0, preset = -1;

    if (id >= 0)
    {
        decodePresetId (bank, subBank, preset, id);

        // Ids that no preset has start the walk at the start of their bank, or of the store.
        if (bank < 0 || subBank < 0 || preset < 0)
        {
            subBank = 0;
            preset = -1;
        }
        bank = std::max (bank, 0);
    }

    // The walk skips empty sub-banks and banks and stops before the last bank, the "All"
    // bank, so each stored preset comes once.
    const int realBanks = store->getBankCount() - 1;

    for (; bank < realBanks; ++bank, subBank = 0, preset = -1)
        for (; subBank < store->getSubBankCount (bank); ++subBank, preset = -1)
            if (preset + 1 < store->getPresetCount (bank, subBank))
                return encodePresetId (bank, subBank, preset + 1);

    return -1;
}

void CVornix::selectPresetById (int id)
{
    int bank = 0, subBank = 0, preset = 0;
    decodePresetId (bank, subBank, preset, id);

    // An id names a stored preset or nothing: one of an empty or missing sub-bank is refused.
    if (bank < 0 || bank >= store->getBankCount() || subBank < 0 || subBank >= store->getSubBankCount (bank)
        || preset < 0 || preset >= store->getPresetCount (bank, subBank))
        return;

    selectBankSubBankPreset (bank, subBank, preset);
}

} // namespace vornix
