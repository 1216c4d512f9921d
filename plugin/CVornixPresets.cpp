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

/** Sets index to the first of count entries whose name (copied by nameOf) is name; false,
    leaving index alone, when none is. */
template <typename NameOf>
bool findByName (const char* name, int count, int& index, NameOf nameOf)
{
    char text[CVornix::nameSize];

    for (int n = 0; n < count && name != nullptr; ++n)
    {
        nameOf (n, text);
        if (std::strcmp (text, name) == 0)
        {
            index = n;
            return true;
        }
    }
    return false;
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
    const PresetSelection& s = model.getSelection();
    ProgramBlock& program = model.getProgram();
    *parameterWord (program, param::kBank) = selectionWord (s.bank, s.bankCount);
    *parameterWord (program, param::kSubBank) = selectionWord (s.subBank, s.subBankCount);
    *parameterWord (program, param::kPreset) = selectionWord (s.preset, s.presetCount);
}

void CVornix::takeNamesFromStore()
{
    const PresetSelection& s = model.getSelection();
    store->getBankName (s.bank, selectedNames[0], nameSize);
    store->getSubBankName (s.bank, s.subBank, selectedNames[1], nameSize);
    store->getPresetName (s.bank, s.subBank, s.preset, selectedNames[2], nameSize);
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
        model.ensureDefaultPatch();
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
            model.ensureDefaultPatch();
    }
    catch (...)
    {
    }

    return result;
}

bool CVornix::findBankByName (const char* name)
{
    PresetSelection& s = model.getSelection();
    s.bankCount = store->getBankCount();
    return findByName (name, s.bankCount, s.bank, [this] (int b, char* text) { store->getBankName (b, text, nameSize); });
}

bool CVornix::findSubBankByName (const char* name)
{
    PresetSelection& s = model.getSelection();
    s.subBankCount = store->getSubBankCount (s.bank);
    return findByName (name, s.subBankCount, s.subBank,
                       [this, &s] (int n, char* text) { store->getSubBankName (s.bank, n, text, nameSize); });
}

bool CVornix::findPresetByName (const char* name)
{
    PresetSelection& s = model.getSelection();
    s.presetCount = store->getPresetCount (s.bank, s.subBank);
    return findByName (name, s.presetCount, s.preset,
                       [this, &s] (int n, char* text) { store->getPresetName (s.bank, s.subBank, n, text, nameSize); });
}

void CVornix::onPresetTreeChanged()
{
    findBankByName (previousNames[0]);
    findSubBankByName (previousNames[1]);
    findPresetByName (previousNames[2]);

    if (instrumentEditor != nullptr)
        instrumentEditor->onPresetTreeChanged();
}

void CVornix::restoreSelectionByNames()
{
    PresetSelection& s = model.getSelection();
    const PresetSelection byWords = s;

    if (findBankByName (selectedNames[0]) && findSubBankByName (selectedNames[1]) && findPresetByName (selectedNames[2]))
    {
        writeSelectionWords();
    }
    else
    {
        // The path holds names cut short, or names with "/" in them, or names of a store that
        // is not this one: the selection words tell the preset, and give the names.
        s = byWords;
        refreshCounts();
        if (s.preset < s.presetCount)
            takeNamesFromStore();
    }

    std::memcpy (previousNames, selectedNames, sizeof (previousNames));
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
    takeNamesFromStore();
    std::memcpy (previousNames, selectedNames, sizeof (previousNames));
    composePresetPath (loaded, selectedNames[0], selectedNames[1], selectedNames[2]);
    *parameterWord (loaded, param::kBank) = selectionWord (s.bank, s.bankCount);
    *parameterWord (loaded, param::kSubBank) = selectionWord (s.subBank, s.subBankCount);
    *parameterWord (loaded, param::kPreset) = selectionWord (s.preset, s.presetCount);
    model.getProgram() = loaded;
    attributes = loadedAttributes;

    model.setBulkReload (true);
    selectProgram (0);
    model.setBulkReload (false);
    updateDisplay();
    return 0;
}

//==============================================================================
// Saving

int CVornix::writeParameterFile (int bank, int subBank, int preset)
{
    // The file is written to a temporary beside the old one, which it replaces only whole.
    auto file = getPresetManager()->openParameterFile (bank, subBank, preset);

    if (file == nullptr)
        return CCPFileIO::cannotOpen;

    const std::string text = parameterFile::format (model.getProgram(), selectedNames[0], selectedNames[1], selectedNames[2],
                                                    attributes);

    if (const int status = file->write (text.data(), 1, (int) text.size()); status != CCPFileIO::ok)
        return status;

    return file->close();
}

int CVornix::savePreset()
{
    PresetManager* manager = getPresetManager();

    if (manager == nullptr)
        return 1;

    PresetSelection& s = model.getSelection();

    // A preset of the "All" bank is saved where it is stored.
    {
        auto banks = manager->read();

        if (s.bank == banks->getBankCount())
        {
            if (const Preset* p = banks->getPreset (s.bank, s.subBank, s.preset))
            {
                s.bank = p->getOriginBank();
                s.subBank = p->getOriginSubBank();
                s.preset = p->getOriginPreset();
                copyName (previousNames[0], banks->getBankName (s.bank).c_str());
                copyName (selectedNames[0], previousNames[0]);
            }
        }
    }

    auto findSubBank = [manager, &s] (const char* name) {
        auto banks = manager->read();
        const PresetBank* b = banks->getRealBank (s.bank);
        return b != nullptr ? b->findSubBank (name) : -1;
    };
    auto findPreset = [manager, &s] (const char* name) {
        auto banks = manager->read();
        const PresetBank* b = banks->getRealBank (s.bank);
        const PresetSubBank* sub = b != nullptr ? b->getSubBank (s.subBank) : nullptr;
        return sub != nullptr ? sub->findPreset (name) : -1;
    };
    // Names that the store made (unique, or "Default" ones) become the selection's.
    auto takeNames = [this] (int from, const std::string* names) {
        for (int level = from; level < 3; ++level)
        {
            copyName (selectedNames[level], names[level - from].c_str());
            copyName (previousNames[level], selectedNames[level]);
        }
    };

    // The target is the preset last loaded or saved, found by its names; what is missing is
    // made anew. A new entry asked for brings what lies under it: only the levels above it
    // are the last preset's (its names under another bank would make a stray preset there).
    const bool keepsBank = ! saveRequests.bank;
    const bool keepsSubBank = keepsBank && ! saveRequests.subBank;
    const bool keepsPreset = keepsSubBank && ! saveRequests.preset;

    if (keepsBank && (s.bank = manager->findBank (previousNames[0])) < 0)
    {
        std::string names[3] = { previousNames[0], previousNames[1], previousNames[2] };
        if (manager->newBank (names[0], names[1], names[2]) != 0)
            return 1;
        takeNames (0, names);
        s.bank = manager->findBank (names[0]);
    }

    if (keepsSubBank && (s.subBank = findSubBank (previousNames[1])) < 0)
    {
        std::string names[2] = { previousNames[1], previousNames[2] };
        if (manager->newSubBank (names[0], names[1], s.bank) != 0)
            return 1;
        takeNames (1, names);
        s.subBank = findSubBank (names[0].c_str());
    }

    if (keepsPreset && (s.preset = findPreset (previousNames[2])) < 0)
    {
        std::string names[1] = { previousNames[2] };
        if (manager->newPreset (names[0], s.bank, s.subBank) != 0)
            return 1;
        takeNames (2, names);
        s.preset = findPreset (names[0].c_str());
    }

    // A new bank, sub-bank or preset asked for: the store names it.
    if (saveRequests.bank || saveRequests.subBank || saveRequests.preset)
    {
        std::string names[3];
        int status = 0;

        if (saveRequests.bank)
            status = manager->newBank (names[0], names[1], names[2]);
        else if (saveRequests.subBank)
            status = manager->newSubBank (names[1], names[2], s.bank);
        else
            status = manager->newPreset (names[2], s.bank, s.subBank);

        const int first = saveRequests.bank ? 0 : saveRequests.subBank ? 1 : 2;
        saveRequests = {};
        attributes.clear();

        if (status != 0)
            return 1;

        takeNames (first, names + first);
        if (first == 0)
            s.bank = manager->findBank (names[0]);
        if (first <= 1)
            s.subBank = findSubBank (names[1].c_str());
        s.preset = findPreset (names[2].c_str());
    }

    // The entries take the names given to the selection, and are found again.
    char stored[nameSize];
    store->getBankName (s.bank, stored, nameSize);
    if (*selectedNames[0] != 0 && std::strcmp (stored, selectedNames[0]) != 0 && manager->renameBank (selectedNames[0], s.bank) == 0)
        s.bank = manager->findBank (selectedNames[0]);
    store->getSubBankName (s.bank, s.subBank, stored, nameSize);
    if (*selectedNames[1] != 0 && std::strcmp (stored, selectedNames[1]) != 0 && manager->renameSubBank (selectedNames[1], s.bank, s.subBank) == 0)
        s.subBank = findSubBank (selectedNames[1]);
    store->getPresetName (s.bank, s.subBank, s.preset, stored, nameSize);
    if (*selectedNames[2] != 0 && std::strcmp (stored, selectedNames[2]) != 0
        && manager->renamePreset (selectedNames[2], s.bank, s.subBank, s.preset) == 0)
        s.preset = findPreset (selectedNames[2]);

    takeNamesFromStore();
    std::memcpy (previousNames, selectedNames, sizeof (previousNames));
    const int status = writeParameterFile (s.bank, s.subBank, s.preset);

    refreshCounts();
    writeSelectionWords();
    composePresetPath (model.getProgram(), selectedNames[0], selectedNames[1], selectedNames[2]);
    return status == CCPFileIO::ok ? 0 : 1;
}

int CVornix::saveAsNewPreset (int bank, int subBank)
{
    PresetSelection& s = model.getSelection();
    saveRequests.preset = true;
    s.bank = bank;
    s.subBank = subBank;
    refreshCounts();
    store->getBankName (bank, selectedNames[0], nameSize);
    store->getSubBankName (bank, subBank, selectedNames[1], nameSize);
    copyName (previousNames[0], selectedNames[0]);
    copyName (previousNames[1], selectedNames[1]);
    return savePreset();
}

int CVornix::saveAsNewSubBank (int bank)
{
    PresetSelection& s = model.getSelection();
    saveRequests.subBank = true;
    s.bank = bank;
    s.bankCount = store->getBankCount();
    store->getBankName (bank, selectedNames[0], nameSize);
    copyName (previousNames[0], selectedNames[0]);
    return savePreset();
}

int CVornix::saveAsNewBank()
{
    saveRequests.bank = true;
    return savePreset();
}

//==============================================================================
// Deleting

void CVornix::deletePreset (int bank, int subBank, int preset)
{
    PresetManager* manager = getPresetManager();

    if (manager == nullptr)
        return;

    PresetSelection& s = model.getSelection();
    const bool selected = bank == s.bank && subBank == s.subBank && preset == s.preset;
    manager->deletePreset (bank, subBank, preset);

    if (! selected)
    {
        findPresetByName (previousNames[2]);
        return;
    }

    s.preset = 0;
    selectPreset (0);
}

void CVornix::deleteSubBank (int bank, int subBank)
{
    PresetManager* manager = getPresetManager();

    if (manager == nullptr)
        return;

    PresetSelection& s = model.getSelection();
    const bool selected = bank == s.bank && subBank == s.subBank;
    manager->deleteSubBank (bank, subBank);

    if (! selected)
    {
        findSubBankByName (previousNames[1]);
        return;
    }

    s.preset = s.subBank = 0;
    selectSubBank (0);
    selectPreset (0);
}

void CVornix::deleteBank (int bank)
{
    PresetManager* manager = getPresetManager();

    if (manager == nullptr)
        return;

    PresetSelection& s = model.getSelection();
    const bool selected = bank == s.bank;
    manager->deleteBank (bank);

    if (! selected)
    {
        findBankByName (previousNames[0]);
        return;
    }

    s.preset = s.subBank = s.bank = 0;
    selectBank (0);
    selectSubBank (0);
    selectPreset (0);
}

//==============================================================================
// Bank files

int CVornix::exportSelection (CCPFileIO* file, int kind)
{
    const PresetManager* manager = getPresetManager();

    if (file == nullptr || manager == nullptr || paths == nullptr)
        return 1;

    const PresetSelection& s = model.getSelection();
    int bank = s.bank, subBank = s.subBank, preset = s.preset;

    {
        // The "All" bank has no folder: its preset is exported from where it is stored.
        auto banks = manager->read();

        if (bank == banks->getBankCount())
        {
            const Preset* p = banks->getPreset (bank, subBank, preset);

            if (kind != bankFile::onePreset || p == nullptr)
                return 1;

            bank = p->getOriginBank();
            subBank = p->getOriginSubBank();
            preset = p->getOriginPreset();
        }
    }

    PresetBank exported (*paths);
    return exported.exportToFile (*file, kind, bank, subBank, preset) == 0 ? 0 : 1;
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

    // Another process may have changed the store since this one read it: the bank's folder
    // number and its place in the list must agree.
    manager->reloadIfModifiedElsewhere();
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
