// CVornix: the preset selection, the presets' parameter files and bank files.

#include "CVornix.h"

#include "BankFile.h"
#include "CCPFileIO.h"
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
    const PresetSelection& s = model.getSelection();
    ProgramBlock& program = model.getProgram();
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
    *parameterWord (loaded, param::kBank) = selectionWord (s.bank, s.bankCount);
    *parameterWord (loaded, param::kSubBank) = selectionWord (s.subBank, s.subBankCount);
    *parameterWord (loaded, param::kPreset) = selectionWord (s.preset, s.presetCount);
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

int CVornix::writeParameterFile (int bank, int subBank, int preset)
{
    const PresetManager* manager = getPresetManager();
    char names[3][nameSize];
    manager->getBankName (bank, names[0], nameSize);
    manager->getSubBankName (bank, subBank, names[1], nameSize);
    manager->getPresetName (bank, subBank, preset, names[2], nameSize);

    // The file is written to a temporary beside the old one, which it replaces only whole.
    auto file = manager->openParameterFile (bank, subBank, preset);

    if (file == nullptr)
        return CCPFileIO::cannotOpen;

    const std::string text = parameterFile::format (model.getProgram(), names[0], names[1], names[2], attributes);

    if (const int status = file->write (text.data(), 1, (int) text.size()); status != CCPFileIO::ok)
        return status;

    return file->close();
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

int CVornix::savePreset (bool remakeWhatIsGone)
{
    return save (SaveKind::onto, {}, {}, remakeWhatIsGone);
}

int CVornix::saveAsNewPreset (int bank, int subBank)
{
    const auto names = namesOf (bank, subBank);
    return names[1].empty() ? entryGone : save (SaveKind::newPreset, names[0], names[1], true);
}

int CVornix::saveAsNewSubBank (int bank)
{
    const auto names = namesOf (bank);
    return names[0].empty() ? entryGone : save (SaveKind::newSubBank, names[0], {}, true);
}

int CVornix::saveAsNewBank()
{
    return save (SaveKind::newBank, {}, {}, true);
}

int CVornix::save (SaveKind kind, const std::string& bankName, const std::string& subBankName, bool remakeWhatIsGone)
{
    PresetManager* manager = getPresetManager();

    if (manager == nullptr)
        return 1;

    // A save that renames nothing leaves the selection the names it had.
    const auto refuse = [this] (int status) {
        std::memcpy (selectedNames, previousNames, sizeof (selectedNames));
        return status;
    };

    // From finding the preset to writing its file no other process changes the store; what
    // one changed before is read first, and the selection found again by its names.
    const PresetManager::StoreCommand command (*manager);

    if (! command.isHeld())
        return refuse (PresetManager::storeBusy);

    const auto findIn = [manager] (const std::string& bank, const std::string& subBank, const std::string& preset) {
        auto banks = manager->read();
        Place place;
        place.bank = banks->findBank (bank);
        const PresetBank* b = banks->getRealBank (place.bank);
        place.subBank = b != nullptr ? b->findSubBank (subBank) : -1;
        const PresetSubBank* s = b != nullptr ? b->getSubBank (place.subBank) : nullptr;
        place.preset = s != nullptr ? s->findPreset (preset) : -1;
        return place;
    };

    // Where the program goes: the stored preset that the selection names, or a new entry
    // where the caller's names say. A level that is gone is made anew by its name, with
    // the levels below it; for a new entry the store chooses the names ("Default" and a
    // number).
    std::string names[3] = { bankName, subBankName, {} };
    Place target;
    bool found = false;

    if (kind == SaveKind::onto && (found = findSaveTarget (target.bank, target.subBank, target.preset)))
    {
        auto stored = namesOf (target.bank, target.subBank, target.preset);
        std::copy (stored.begin(), stored.end(), names);
    }
    else if (kind == SaveKind::onto)
    {
        if (! remakeWhatIsGone)
            return refuse (saveTargetGone);

        // Which of the banks held a preset of the "All" bank, a restored state may not tell.
        if (identityInAllBank && originBankName[0] == 0)
            return refuse (entryGone);

        names[0] = identityInAllBank ? originBankName : previousNames[0];
        names[1] = previousNames[1];
        names[2] = previousNames[2];
    }

    if (! found)
    {
        target = findIn (names[0], names[1], names[2]);

        // A new entry goes where the caller's names say, in the store as it now is: a bank or
        // sub-bank that another process deleted meanwhile is not made anew unasked.
        if ((kind == SaveKind::newPreset && target.subBank < 0) || (kind == SaveKind::newSubBank && target.bank < 0))
            return refuse (entryGone);

        int status = 0;

        if (kind == SaveKind::newBank || target.bank < 0)
        {
            status = manager->newBank (names[0], names[1], names[2]);
        }
        else if (kind == SaveKind::newSubBank || target.subBank < 0)
        {
            status = manager->newSubBank (names[1], names[2], target.bank);
        }
        else if (kind == SaveKind::newPreset || target.preset < 0)
        {
            status = manager->newPreset (names[2], target.bank, target.subBank);
        }

        if (status != 0)
            return refuse (status == PresetManager::storeFull || status == PresetManager::storeBusy ? status : 1);

        target = findIn (names[0], names[1], names[2]);

        // A new entry is a new sound: none of the attributes of the preset it came from.
        if (kind != SaveKind::onto)
            attributes.clear();
    }

    // The stored preset takes the names given to the selection, on the levels it has in its
    // own bank, unless another entry took one of them meanwhile.
    const int firstRenamed = identityInAllBank && kind == SaveKind::onto ? 1 : 0;

    for (int level = firstRenamed; kind == SaveKind::onto && found && level < 3; ++level)
    {
        if (std::strcmp (selectedNames[level], previousNames[level]) == 0 || selectedNames[level][0] == 0)
            continue;

        std::string renamed[3] = { names[0], names[1], names[2] };
        renamed[level] = selectedNames[level];

        if (const Place taken = findIn (renamed[0], renamed[1], renamed[2]);
            (level == 0 ? taken.bank : level == 1 ? taken.subBank : taken.preset) >= 0)
            return refuse (saveNameTaken);

        const int status = level == 0   ? manager->renameBank (renamed[0], target.bank)
                           : level == 1 ? manager->renameSubBank (renamed[1], target.bank, target.subBank)
                                        : manager->renamePreset (renamed[2], target.bank, target.subBank, target.preset);

        if (status != 0)
            break;

        names[level] = renamed[level];
        target = findIn (names[0], names[1], names[2]);
    }

    if (target.preset < 0)
        return 1;

    const int status = writeParameterFile (target.bank, target.subBank, target.preset);

    // The selection names the preset written: the one it named, under the names it now has,
    // or the new one.
    if (kind == SaveKind::onto && found)
    {
        for (int level = firstRenamed; level < 3; ++level)
            copyName (selectedNames[level], names[level].c_str());
    }
    else
    {
        for (int level = 0; level < 3; ++level)
            copyName (selectedNames[level], names[level].c_str());

        identityInAllBank = false;
    }

    std::memcpy (previousNames, selectedNames, sizeof (previousNames));
    if (identityInAllBank)
        copyName (originBankName, names[0].c_str());
    else
        originBankName[0] = 0;

    findSelectionAgain();
    writeSelectionWords();
    composePresetPath (model.getProgram(), selectedNames[0], selectedNames[1], selectedNames[2]);

    if (status != CCPFileIO::ok)
        return 1;

    model.setEdited (false);
    return 0;
}

//==============================================================================
// Deleting

int CVornix::deletePreset (int bank, int subBank, int preset, DeleteGuard guard)
{
    PresetManager* manager = getPresetManager();

    if (manager == nullptr)
        return entryGone;

    // What the user chose, by its names in the lists the menus showed; then, the store held,
    // where it stands now.
    const auto chosen = namesOf (bank, subBank, preset);
    const PresetManager::StoreCommand command (*manager);

    if (! command.isHeld())
        return PresetManager::storeBusy;

    const Place at = findChosen (chosen, { bank, subBank, preset });

    if (at.preset < 0)
        return entryGone;

    if (guard == DeleteGuard::keepLast && (! manager->isUserBank (at.bank) || manager->getPresetCount (at.bank, at.subBank) < 2))
        return entryKept;

    Place named;
    const bool selected = findSaveTarget (named.bank, named.subBank, named.preset) && ! identityInAllBank
                          && named.bank == at.bank && named.subBank == at.subBank && named.preset == at.preset;

    // What a failed delete left, the store told as it read its folders again.
    if (manager->deletePreset (at.bank, at.subBank, at.preset) != 0)
        return 1;

    // Another preset: the selection was found again as the store told of the change.
    if (selected)
    {
        model.getSelection().preset = 0;
        selectPreset (0);
    }

    return 0;
}

int CVornix::deleteSubBank (int bank, int subBank, DeleteGuard guard)
{
    PresetManager* manager = getPresetManager();

    if (manager == nullptr)
        return entryGone;

    const auto chosen = namesOf (bank, subBank);
    const PresetManager::StoreCommand command (*manager);

    if (! command.isHeld())
        return PresetManager::storeBusy;

    const Place at = findChosen (chosen, { bank, subBank, -1 });

    if (at.subBank < 0)
        return entryGone;

    if (guard == DeleteGuard::keepLast && (! manager->isUserBank (at.bank) || manager->getSubBankCount (at.bank) < 2))
        return entryKept;

    Place named;
    const bool selected = findSaveTarget (named.bank, named.subBank, named.preset) && ! identityInAllBank
                          && named.bank == at.bank && named.subBank == at.subBank;

    if (manager->deleteSubBank (at.bank, at.subBank) != 0)
        return 1;

    if (selected)
    {
        PresetSelection& s = model.getSelection();
        s.preset = s.subBank = 0;
        selectSubBank (0);
        selectPreset (0);
    }

    return 0;
}

int CVornix::deleteBank (int bank, DeleteGuard guard)
{
    PresetManager* manager = getPresetManager();

    if (manager == nullptr)
        return entryGone;

    const auto chosen = namesOf (bank);
    const PresetManager::StoreCommand command (*manager);

    if (! command.isHeld())
        return PresetManager::storeBusy;

    const Place at = findChosen (chosen, { bank, -1, -1 });

    if (at.bank < 0)
        return entryGone;

    if (guard == DeleteGuard::keepLast)
    {
        int userBanks = 0;

        for (int b = 0; b < manager->getBankCount(); ++b)
            userBanks += manager->isUserBank (b) ? 1 : 0;

        if (! manager->isUserBank (at.bank) || userBanks < 2)
            return entryKept;
    }

    Place named;
    const bool selected = findSaveTarget (named.bank, named.subBank, named.preset) && ! identityInAllBank && named.bank == at.bank;

    if (manager->deleteBank (at.bank) != 0)
        return 1;

    if (selected)
    {
        PresetSelection& s = model.getSelection();
        s.preset = s.subBank = s.bank = 0;
        selectBank (0);
        selectSubBank (0);
        selectPreset (0);
    }

    return 0;
}

//==============================================================================
// Bank files

bool CVornix::canExport (int kind)
{
    return kind == bankFile::onePreset || ! identityInAllBank;
}

int CVornix::exportSelection (CCPFileIO* file, int kind)
{
    PresetManager* manager = getPresetManager();

    if (file == nullptr || manager == nullptr || paths == nullptr || ! canExport (kind))
        return 1;

    // The folders are read between other processes' edits, where the selection stands now.
    const PresetManager::StoreCommand command (*manager);

    if (! command.isHeld())
        return 1;

    Place at;

    if (identityInAllBank)
    {
        // Only a preset, from where it is stored.
        if (! findSaveTarget (at.bank, at.subBank, at.preset))
            return 1;
    }
    else
    {
        at = findIdentity (*manager->read());
    }

    const int exportedLevel = kind == bankFile::wholeBank ? at.bank : kind == bankFile::oneSubBank ? at.subBank : at.preset;

    if (exportedLevel < 0)
        return 1;

    PresetBank exported (*paths);
    return exported.exportToFile (*file, kind, at.bank, at.subBank, at.preset) == 0 ? 0 : 1;
}

int CVornix::exportBank (CCPFileIO* file)
{
    return exportSelection (file, bankFile::wholeBank);
}

int CVornix::exportSubBank (CCPFileIO* file)
{
    return exportSelection (file, bankFile::oneSubBank);
}

int CVornix::exportPreset (CCPFileIO* file)
{
    return exportSelection (file, bankFile::onePreset);
}

int CVornix::importBank (CCPFileIO* file)
{
    ImportResult result = ImportResult::notStored;
    return importBankFile (file, result);
}

int CVornix::importBankFile (CCPFileIO* file, ImportResult& result)
{
    result = ImportResult::notStored;
    PresetManager* manager = getPresetManager();

    if (file == nullptr || manager == nullptr || paths == nullptr)
        return CCPFileIO::failed;

    // The whole file is read and checked in memory before anything reaches the store.
    auto bank = std::make_unique<PresetBank> (*paths);
    bool corrupted = false;
    int status = bank->readBankFile (*file, corrupted);

    if (status != 0)
    {
        result = ImportResult::refused;
        reportRefusedBankFile (corrupted ? "it holds records that no bank file holds"
                                         : status == bankFile::badCount ? "it counts no sub-bank, an empty sub-bank, or more than the store holds"
                                                                        : "it ends before its last record");
        return status;
    }

    // From the bank's name to its place in the list, no other process changes the store: the
    // name stays free, and the bank's folder number and its place in the list agree.
    const PresetManager::StoreCommand command (*manager);

    if (! command.isHeld())
        return PresetManager::storeBusy;

    bank->setName (manager->makeUniqueBankName (bank->getName()));

    // The bank's folder is put together aside and moved into place whole.
    if ((status = bank->storeInUserFolders()) != 0)
        return status;

    if ((status = manager->addBank (std::move (bank), false)) != 0)
        return status;

    manager->sortBanks();
    // Every instance, this one among them, finds its selection again by its names.
    manager->notifyBankListChanged();
    result = ImportResult::imported;
    return 0;
}

void CVornix::reportRefusedBankFile (const juce::String& why)
{
    juce::Logger::writeToLog ("Bank file refused: " + why);
    parts.showImportFailed();
}

bool CVornix::bankExists (const std::string& name)
{
    const PresetManager* manager = getPresetManager();
    return manager != nullptr && manager->findBank (name) >= 0;
}

IAutoloaderSupport::ImportResult CVornix::importBank (CCPFileIO& file)
{
    ImportResult result = ImportResult::notStored;
    importBankFile (&file, result);
    return result;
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
