#include "PresetManager.h"

#include "ProductPaths.h"
#include "StoreFolders.h"
#include "StoreRepair.h"
#include "StoreScan.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace vornix {

namespace {

/** The longest name that the "new" operations give. */
constexpr std::size_t maxNewNameLength = 127;

/** The first of requested, requested + "0", requested + "1", ... that is not taken;
    "Default0", "Default1", ... for an empty request. Cut to maxNewNameLength bytes, never
    inside a character. */
std::string makeUniqueName (const std::string& requested, const std::function<bool (const std::string&)>& isTaken)
{
    const std::string base = requested.empty() ? "Default" : requested;

    auto candidate = [&base] (const std::string& suffix) {
        std::size_t length = std::min (base.size(), maxNewNameLength - suffix.size());

        while (length > 0 && length < base.size() && ((unsigned char) base[length] & 0xc0) == 0x80)
            --length;

        return base.substr (0, length) + suffix;
    };

    if (! requested.empty() && ! isTaken (candidate ({})))
        return candidate ({});

    for (int n = 0;; ++n)
        if (auto name = candidate (std::to_string (n)); ! isTaken (name))
            return name;
}

/** True when an entry of a level of count entries other than the one at self has the name,
    nameOf (n) naming entry n. */
template <typename NameOf>
bool takenByAnother (const std::string& name, int count, int self, NameOf&& nameOf)
{
    for (int n = 0; n < count; ++n)
        if (n != self && nameOf (n) == name)
            return true;

    return false;
}

/** The entries of a level, count of them (entryAt (n) gives entry n), by position: what a
    rename compares before and after its sort. */
template <typename EntryAt>
std::vector<const void*> entriesOf (int count, EntryAt&& entryAt)
{
    std::vector<const void*> entries;

    for (int n = 0; n < count; ++n)
        entries.push_back (entryAt (n));

    return entries;
}

/** The innermost command of the user's open on this thread; null while none is. */
thread_local PresetManager::UserCommand* innermostUserCommand = nullptr;

void copyName (const std::string& name, char* text, std::size_t size) noexcept
{
    if (text == nullptr || size == 0)
        return;

    const auto length = std::min (name.size(), size - 1);
    std::memcpy (text, name.data(), length);
    text[length] = 0;
}

} // namespace

//==============================================================================
PresetManager::ReadAccess::ReadAccess (const PresetManager& manager) noexcept
    : readers (manager.readers)
{
    // Counted before the list is taken, so an edit that sees no reader knows that every
    // later reader takes the list it has just published.
    readers.fetch_add (1, std::memory_order_seq_cst);
    banks = manager.current.load (std::memory_order_seq_cst);
}

PresetManager::ReadAccess::~ReadAccess()
{
    readers.fetch_sub (1, std::memory_order_release);
}

//==============================================================================
PresetManager::PresetManager (const ProductPaths& productPaths)
    : paths (productPaths),
      markers (productPaths),
      index (productPaths)
{
    // A signal left for the number claimed was meant for a process that has ended: the
    // store is read afresh here anyway.
    if (const int self = markers.createRunningFile(); self > 0)
        markers.clearModifiedSignal (self);

    // Read between other processes' edits, never in the middle of one. A process that keeps
    // the store for longer than any edit takes is not waited for again: the store is read
    // as it stands.
    const StoreLock lock (markers.getDataFolder());
    published = loadStoreIndex (checkSessionMarker());
    current.store (published.get(), std::memory_order_seq_cst);
}

PresetManager::~PresetManager()
{
    current.store (nullptr, std::memory_order_seq_cst);

    // An index written while another process edits could mirror half an edit: without the
    // lock none is written, and the next start reads the folders.
    if (const StoreLock lock (markers.getDataFolder()); lock.isHeld() && index.write (*scanStoreFolders (paths)) == StoreIndex::ok)
        writeSessionMarker();

    markers.deleteRunningFile();
}

//==============================================================================
PresetManager::UserCommand::UserCommand()
    : Scope (getWriteFailureNotice()),
      outer (innermostUserCommand)
{
    innermostUserCommand = this;
}

PresetManager::UserCommand::~UserCommand()
{
    innermostUserCommand = outer;
}

void PresetManager::UserCommand::explain (CommandResult& result)
{
    if (result.store == StoreStatus::inTheWay)
    {
        if (result.concerned == juce::File())
            result.concerned = creationFolder;

        if (result.standing == juce::File())
            result.standing = standing;

        return;
    }

    if (! result.filesFailed())
        return;

    result.remaining = remaining;

    // The folder of a new entry that failed is gone again: the box names where it was to be.
    if (result.concerned == juce::File())
        result.concerned = creationFolder;

    if (! hasFailed())
        return;

    const auto& failure = take();

    if (result.error == 0)
        result.error = failure.error;

    if (result.concerned == juce::File())
        result.concerned = juce::File (juce::String::fromUTF8 (failure.path.c_str())).getParentDirectory();
}

int PresetManager::UserCommand::waitOnThisThread() noexcept
{
    return innermostUserCommand != nullptr ? userCommandWaitMilliseconds : StoreLock::defaultTimeoutMilliseconds;
}

void PresetManager::UserCommand::recordFailedCreation (const juce::File& folder, const juce::File& remainingFolder)
{
    if (innermostUserCommand == nullptr)
        return;

    innermostUserCommand->creationFolder = folder;
    innermostUserCommand->remaining = remainingFolder;
}

void PresetManager::UserCommand::recordInTheWay (const juce::File& folder, const juce::File& standingThere)
{
    if (innermostUserCommand == nullptr)
        return;

    innermostUserCommand->creationFolder = folder;
    innermostUserCommand->standing = standingThere;
}

//==============================================================================
PresetManager::StoreCommand::StoreCommand (PresetManager& owner, int timeoutMilliseconds)
    : manager (owner),
      // The store's lock comes first, then this process's: the other order would let a
      // thread that holds the store (an automatic bank loading) wait for one that waits
      // for the store.
      lock (owner.markers.getDataFolder(), timeoutMilliseconds),
      edits (owner.editLock, std::defer_lock)
{
    if (! lock.isHeld())
    {
        // What was answered busy, and after how long: a command of the user's waits a moment,
        // the store's own work long; a look that waits for nothing says nothing.
        if (timeoutMilliseconds > 0)
            juce::Logger::writeToLog ("The preset library could not be had within the wait of " + juce::String (timeoutMilliseconds)
                                      + " ms: nothing was done");
        return;
    }

    edits.lock();
    held = true;

    if (manager.commandDepth++ == 0)
        readChanges = manager.readChangesOfOthers();
}

PresetManager::StoreCommand::~StoreCommand()
{
    if (held)
        --manager.commandDepth;
}

bool PresetManager::readChangesOfOthers()
{
    const int self = getInstanceNumber();

    // A process that could claim no number is told of nobody's changes: it reads the
    // folders before each command.
    if (self > 0 && ! markers.isModifiedSignalled (self))
        return false;

    if (self > 0)
        markers.clearModifiedSignal (self);

    if (createFileIO (paths)->countFolders (paths.getRootFolder()) < 0)
    {
        if (self > 0)
            markers.signalModified (self);

        return false;
    }

    readFoldersAgain();
    return true;
}

//==============================================================================
bool PresetManager::checkSessionMarker()
{
    auto io = createFileIO (paths);
    const auto session = paths.getSessionFileName();

    if (io->open (session, "rb") == CCPFileIO::ok)
    {
        io->close();

        // A marker that stays would vouch for the index after a crash of this process.
        if (io->deleteFile (session) == CCPFileIO::ok)
            return true;
    }

    // The index stays where it is, untrusted, for the rebuild to write over: a new file in
    // its place would lose the access mode the user gave it.
    return false;
}

void PresetManager::writeSessionMarker()
{
    if (getInstanceNumber() == 0 || countRunningInstances() != 1)
        return;

    auto io = createFileIO (paths);

    if (io->open (paths.getSessionFileName(), "wb") == CCPFileIO::ok)
        io->close();
}

std::unique_ptr<PresetBankList> PresetManager::loadStoreIndex (bool trusted)
{
    if (trusted)
    {
        auto banks = std::make_unique<PresetBankList> (paths);

        if (index.read (*banks) == StoreIndex::ok)
        {
            banks->rebuildAllBank();
            return banks;
        }
    }

    return rebuildStoreIndex();
}

std::unique_ptr<PresetBankList> PresetManager::rebuildStoreIndex()
{
    auto banks = scanStoreFolders (paths);
    index.write (*banks);
    return banks;
}

//==============================================================================
int PresetManager::getBankCount() const noexcept
{
    return read()->getBankCount();
}

int PresetManager::getBankCountWithAll() const noexcept
{
    return read()->getBankCount() + 1;
}

int PresetManager::getSubBankCount (int bank) const noexcept
{
    return read()->getSubBankCount (bank);
}

int PresetManager::getPresetCount (int bank, int subBank) const noexcept
{
    return read()->getPresetCount (bank, subBank);
}

bool PresetManager::isUserBank (int bank) const noexcept
{
    return read()->isUserBank (bank);
}

int PresetManager::findBank (const std::string& name) const noexcept
{
    return read()->findBank (name);
}

void PresetManager::getBankName (int bank, char* text, std::size_t size) const noexcept
{
    auto banks = read();
    copyName (banks->getBankName (bank), text, size);
}

void PresetManager::getSubBankName (int bank, int subBank, char* text, std::size_t size) const noexcept
{
    auto banks = read();
    copyName (banks->getSubBankName (bank, subBank), text, size);
}

void PresetManager::getPresetName (int bank, int subBank, int preset, char* text, std::size_t size) const noexcept
{
    auto banks = read();
    copyName (banks->getPresetName (bank, subBank, preset), text, size);
}

std::string PresetManager::makeUniqueBankName (const std::string& name) const
{
    auto banks = read();
    return makeUniqueName (name, [&banks] (const std::string& candidate) { return banks->findBank (candidate) >= 0; });
}

juce::String PresetManager::getBankPath (int bank) const
{
    return bankFolderPath (paths, bank);
}

std::unique_ptr<CCPFileIO> PresetManager::openParameterFile (int bank, int subBank, int preset) const
{
    // Where the lists are behind the folders, the folder at these numbers holds another
    // preset, or one that the lists do not know: its file is not this one's to write.
    if (! foldersHold (*read(), { bank, subBank, preset }, false))
        return {};

    return openPresetFile (bank, subBank, preset, "wb");
}

std::unique_ptr<CCPFileIO> PresetManager::openParameterFileForReading (int bank, int subBank, int preset) const
{
    return openPresetFile (bank, subBank, preset, "rt");
}

std::unique_ptr<CCPFileIO> PresetManager::openPresetFile (int bank, int subBank, int preset, const char* mode) const
{
    juce::String path;

    {
        auto banks = read();
        const PresetBank* b = banks->getRealBank (bank);
        const PresetSubBank* s = b != nullptr ? b->getSubBank (subBank) : nullptr;
        const Preset* p = s != nullptr ? s->getPreset (preset) : nullptr;

        if (p == nullptr)
            return {};

        path = joinStorePath (paths, presetFolderPath (paths, bankFolderPath (paths, b->getIndex()), s->getIndex(), p->getIndex()),
                              parameterFileName);
    }

    auto file = createFileIO (paths);
    return file->open (path, mode) == CCPFileIO::ok ? std::move (file) : nullptr;
}

//==============================================================================
void PresetManager::addListener (PresetTreeListener* listener)
{
    EditLock lock (editLock);
    listeners.push_back (listener);
}

void PresetManager::removeListener (PresetTreeListener* listener)
{
    EditLock lock (editLock);

    if (auto found = std::find (listeners.begin(), listeners.end(), listener); found != listeners.end())
        listeners.erase (found);
}

void PresetManager::notifyBankListChanged()
{
    notify (Change::bankList);
}

void PresetManager::notifySubBankListChanged()
{
    notify (Change::subBankList);
}

void PresetManager::notifyPresetListChanged()
{
    notify (Change::presetList);
}

void PresetManager::notify (Change change)
{
    EditLock lock (editLock);
    const auto toTell = listeners;

    for (PresetTreeListener* listener : toTell)
    {
        // A listener may remove another one (or itself) while it is told.
        if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
            continue;

        switch (change)
        {
            case Change::bankList:    listener->bankListChanged(); break;
            case Change::subBankList: listener->subBankListChanged(); break;
            case Change::presetList:  listener->presetListChanged(); break;
        }
    }
}

//==============================================================================
PresetManager::Edit PresetManager::beginEdit() const
{
    Edit edit;
    edit.banks = std::make_unique<PresetBankList> (*published);
    return edit;
}

StoreStatus PresetManager::finishEdit (Edit& edit)
{
    if (! edit.succeeding())
    {
        takeAwayNewEntry (edit);

        // The lists show what the folders hold, whatever the edit meant them to hold.
        edit.banks = scanStoreFolders (paths);
        edit.changes = { Change::bankList, Change::subBankList, Change::presetList };
    }
    else
    {
        edit.banks->rebuildAllBank();
    }

    publish (std::move (edit.banks));

    for (Change change : edit.changes)
        notify (change);

    signalOtherInstances();
    return edit.status;
}

template <typename Step>
StoreStatus PresetManager::runEdit (const Places& targets, Step&& step)
{
    const StoreCommand command (*this);

    if (! command.isHeld())
        return StoreStatus::busy;

    // Positions found before the lists were read again may name other entries now.
    if (! targets.empty() && command.hasReadChanges())
        return StoreStatus::changed;

    // What the positions name, for the entries to be found again should the folders show
    // the lists behind them.
    const auto names = namesAt (targets);
    Places at = targets;

    for (bool again = false;; again = true)
    {
        auto edit = beginEdit();

        if (const StoreStatus refused = step (edit, at); refused != StoreStatus::ok)
            return refused;

        if (! edit.behind)
            return finishEdit (edit);

        // Nothing was changed on disk: the lists read again show what stands there, and the
        // edit runs on them once more, after it.
        if (again)
            return refuseBehind (edit);

        readFoldersAgain();

        if (! findAgain (names, at))
            return StoreStatus::gone;
    }
}

StoreStatus PresetManager::refuseBehind (const Edit& edit)
{
    if (edit.inTheWay.isEmpty())
        return StoreStatus::changed;

    const auto root = createFileIO (paths)->getDataRoot();
    const auto standing = root.getChildFile (toSystemPath (edit.inTheWay));
    juce::Logger::writeToLog ("The library left " + standing.getFullPathName()
                              + " as it is: it stands where a new entry's folder was to be made, and holds no entry of the library");
    UserCommand::recordInTheWay (root.getChildFile (toSystemPath (edit.madeIn)), standing);
    return StoreStatus::inTheWay;
}

void PresetManager::readFoldersAgain()
{
    publish (scanStoreFolders (paths));
    notify (Change::bankList);
    notify (Change::subBankList);
    notify (Change::presetList);
}

std::vector<std::array<std::string, 3>> PresetManager::namesAt (const Places& places) const
{
    std::vector<std::array<std::string, 3>> names;

    for (const Place& place : places)
    {
        const PresetBank* bank = published->getRealBank (place.bank);
        const PresetSubBank* subBank = bank != nullptr ? bank->getSubBank (place.subBank) : nullptr;
        const Preset* preset = subBank != nullptr ? subBank->getPreset (place.preset) : nullptr;
        names.push_back ({ bank != nullptr ? bank->getName() : std::string(), subBank != nullptr ? subBank->getName() : std::string(),
                           preset != nullptr ? preset->getName() : std::string() });
    }

    return names;
}

bool PresetManager::findAgain (const std::vector<std::array<std::string, 3>>& names, Places& places) const
{
    // A level that a place does not reach stays -1; one that it named but that holds no
    // entry of that name now is gone.
    for (std::size_t i = 0; i < places.size(); ++i)
    {
        Place& place = places[i];
        const auto& [bankName, subBankName, presetName] = names[i];

        if (place.bank < 0)
            continue;

        if ((place.bank = published->findBank (bankName)) < 0)
            return false;

        if (place.subBank < 0)
            continue;

        const PresetBank* bank = published->getRealBank (place.bank);

        if ((place.subBank = bank->findSubBank (subBankName)) < 0)
            return false;

        if (place.preset >= 0 && (place.preset = bank->getSubBank (place.subBank)->findPreset (presetName)) < 0)
            return false;
    }

    return true;
}

bool PresetManager::foldersHold (const PresetBankList& banks, const Place& place, bool levelBelow) const
{
    auto io = createFileIO (paths);
    juce::String folder = paths.getRootFolder(), bankPath;
    const PresetBank* bank = nullptr;
    const PresetSubBank* subBank = nullptr;

    if (place.bank >= 0)
    {
        if ((bank = banks.getRealBank (place.bank)) == nullptr)
            return false;

        folder = bankPath = bankFolderPath (paths, bank->getIndex());

        if (! nameFileReadsAs (*io, joinStorePath (paths, folder, bankNameFile), bank->getName()))
            return false;
    }

    if (place.subBank >= 0)
    {
        if (bank == nullptr || (subBank = bank->getSubBank (place.subBank)) == nullptr)
            return false;

        folder = subBankFolderPath (paths, bankPath, subBank->getIndex());

        if (! nameFileReadsAs (*io, joinStorePath (paths, folder, subBankNameFile), subBank->getName()))
            return false;
    }

    if (place.preset >= 0)
    {
        const Preset* preset = subBank != nullptr ? subBank->getPreset (place.preset) : nullptr;

        return preset != nullptr
               && nameFileReadsAs (*io,
                                   joinStorePath (paths, presetFolderPath (paths, bankPath, subBank->getIndex(), preset->getIndex()),
                                                  presetNameFile),
                                   preset->getName());
    }

    if (! levelBelow)
        return true;

    if (bank == nullptr)
        return levelHolds (paths, *io, folder, bankLetter, bankNameFile, banks.getBankCount(),
                           [&banks] (int b) -> const std::string& { return banks.getBankName (b); });

    if (subBank == nullptr)
        return levelHolds (paths, *io, folder, subBankLetter, subBankNameFile, bank->getSubBankCount(),
                           [bank] (int s) -> const std::string& { return bank->getSubBank (s)->getName(); });

    return levelHolds (paths, *io, folder, presetLetter, presetNameFile, subBank->getPresetCount(),
                       [subBank] (int p) -> const std::string& { return subBank->getPreset (p)->getName(); });
}

bool PresetManager::confirm (Edit& edit, const Place& place, bool levelBelow) const
{
    if (foldersHold (*edit.banks, place, levelBelow))
        return true;

    edit.fallBehind();
    return false;
}

bool PresetManager::confirmFolders (int bank, int subBank, int preset, bool wholeLevel)
{
    const StoreCommand command (*this);

    if (! command.isHeld())
        return false;

    if (foldersHold (*published, { bank, subBank, preset }, wholeLevel))
        return true;

    readFoldersAgain();
    return false;
}

void PresetManager::publish (std::unique_ptr<PresetBankList> banks)
{
    retired.push_back (std::move (published));
    published = std::move (banks);
    current.store (published.get(), std::memory_order_seq_cst);
    releaseRetiredLists();
}

void PresetManager::releaseRetiredLists()
{
    EditLock lock (editLock);

    // No reader now means no reader holds a retired list: later ones take the current one.
    if (readers.load (std::memory_order_seq_cst) == 0)
        retired.clear();
}

//==============================================================================
StoreStatus PresetManager::newBank (std::string& bankName, std::string& subBankName, std::string& presetName, const PresetText& parameters)
{
    // A second run chooses its names afresh, on the lists read again.
    const std::string requestedBank = bankName, requestedSubBank = subBankName, requestedPreset = presetName;

    return runEdit ({}, [&] (Edit& edit, const Places&) {
        bankName = requestedBank;
        subBankName = requestedSubBank;
        presetName = requestedPreset;
        return addNewBank (edit, bankName, subBankName, presetName, parameters);
    });
}

StoreStatus PresetManager::newSubBank (std::string& subBankName, std::string& presetName, int bank, const PresetText& parameters)
{
    const std::string requestedSubBank = subBankName, requestedPreset = presetName;

    return runEdit ({ { bank } }, [&] (Edit& edit, const Places& at) {
        subBankName = requestedSubBank;
        presetName = requestedPreset;
        return addNewSubBank (edit, subBankName, presetName, at[0].bank, parameters);
    });
}

StoreStatus PresetManager::newPreset (std::string& presetName, int bank, int subBank, const PresetText& parameters)
{
    const std::string requested = presetName;

    return runEdit ({ { bank, subBank } }, [&] (Edit& edit, const Places& at) {
        presetName = requested;
        return addNewPreset (edit, presetName, at[0].bank, at[0].subBank, parameters);
    });
}

// Each new entry is made whole at the end of its level, what it holds included, and only then
// sorted in: until the sort, taking its one folder away leaves the level as it was, with no
// gap in the numbering.

StoreStatus PresetManager::addNewBank (Edit& edit, std::string& bankName, std::string& subBankName, std::string& presetName,
                                       const PresetText& parameters)
{
    PresetBankList& banks = *edit.banks;

    if (banks.getBankCount() >= maxBanks)
        return StoreStatus::full;

    // The sort renumbers every bank, and the new one takes the number after them.
    if (! confirm (edit, {}, true))
        return StoreStatus::ok;

    bankName = makeUniqueName (bankName, [&banks] (const std::string& name) { return banks.findBank (name) >= 0; });

    auto bank = std::make_unique<PresetBank> (paths);
    bank->setName (bankName);
    const int number = banks.getBankCount();
    banks.addBank (std::move (bank));

    makeNewEntry (edit, paths.getRootFolder(), numberedFolderName (bankLetter, number), [&] { return createBankFolder (bankName, number); });

    if (edit.succeeding())
        addNewSubBank (edit, subBankName, presetName, number, parameters);

    if (edit.succeeding())
        sortBankFolders (edit);

    edit.changes.push_back (Change::bankList);
    return StoreStatus::ok;
}

StoreStatus PresetManager::addNewSubBank (Edit& edit, std::string& subBankName, std::string& presetName, int bankIndex,
                                          const PresetText& parameters)
{
    PresetBank* bank = edit.banks->getRealBank (bankIndex);

    if (bank == nullptr)
        return StoreStatus::missing;

    if (bank->getSubBankCount() >= maxEntries)
        return StoreStatus::full;

    if (! confirm (edit, { bankIndex }, true))
        return StoreStatus::ok;

    subBankName = makeUniqueName (subBankName, [bank] (const std::string& name) { return bank->findSubBank (name) >= 0; });

    auto subBank = std::make_unique<PresetSubBank> (paths);
    subBank->setName (subBankName);
    const auto bankPath = bankFolderPath (paths, bank->getIndex());
    const int number = bank->getSubBankCount();

    makeNewEntry (edit, bankPath, numberedFolderName (subBankLetter, number),
                  [&] { return bank->addSubBank (std::move (subBank), bankPath, true); });

    if (edit.succeeding())
        addNewPreset (edit, presetName, bankIndex, number, parameters);

    if (edit.succeeding())
        edit.check (bank->sortSubBanks (bankPath));

    edit.changes.push_back (Change::subBankList);
    return StoreStatus::ok;
}

StoreStatus PresetManager::addNewPreset (Edit& edit, std::string& presetName, int bankIndex, int subBankIndex, const PresetText& parameters)
{
    PresetBank* bank = edit.banks->getRealBank (bankIndex);
    PresetSubBank* subBank = bank != nullptr ? bank->getSubBank (subBankIndex) : nullptr;

    if (subBank == nullptr)
        return StoreStatus::missing;

    if (subBank->getPresetCount() >= maxEntries)
        return StoreStatus::full;

    if (! confirm (edit, { bankIndex, subBankIndex }, true))
        return StoreStatus::ok;

    presetName = makeUniqueName (presetName, [subBank] (const std::string& name) { return subBank->findPreset (name) >= 0; });

    auto preset = std::make_unique<Preset>();
    preset->setName (presetName);
    const auto bankPath = bankFolderPath (paths, bank->getIndex());
    const int number = subBank->getPresetCount();
    const std::string text = parameters != nullptr ? parameters (bank->getName(), subBank->getName(), presetName) : std::string();

    makeNewEntry (edit, subBankFolderPath (paths, bankPath, subBank->getIndex()), numberedFolderName (presetLetter, number),
                  [&] { return subBank->addPreset (std::move (preset), bankPath, true, text); });

    if (edit.succeeding())
        edit.check (subBank->sortPresets (bankPath));

    edit.changes.push_back (Change::presetList);
    return StoreStatus::ok;
}

void PresetManager::makeNewEntry (Edit& edit, const juce::String& parent, const juce::String& name, const std::function<int()>& make)
{
    const bool first = edit.madeIn.isEmpty();

    if (first)
        edit.madeIn = parent;

    const int status = make();

    // What stands there already is none of this edit's: the lists do not know it.
    if (status == CCPFileIO::alreadyThere)
    {
        edit.fallBehind (joinStorePath (paths, parent, name));
        return;
    }

    edit.check (status);

    if (edit.succeeding())
    {
        if (first)
            edit.made = name;
    }
    // What make made and could not take away again stays.
    else if (const auto folder = joinStorePath (paths, parent, name); createFileIO (paths)->countFolders (folder) >= 0)
    {
        edit.remaining = folder;
    }
}

void PresetManager::takeAwayNewEntry (Edit& edit)
{
    // An edit that made no entry has none to take away.
    if (edit.madeIn.isEmpty())
        return;

    if (edit.made.isNotEmpty())
    {
        // Whatever else the edit left stands inside it.
        auto io = createFileIO (paths);
        const bool removed = removeFolder (paths, *io, edit.madeIn, edit.made) == CCPFileIO::ok;
        edit.remaining = removed ? juce::String() : joinStorePath (paths, edit.madeIn, edit.made);
    }

    const auto root = createFileIO (paths)->getDataRoot();
    const auto remaining = edit.remaining.isEmpty() ? juce::File() : root.getChildFile (toSystemPath (edit.remaining));

    if (remaining != juce::File())
        juce::Logger::writeToLog ("The folder " + remaining.getFullPathName()
                                  + " of a new entry that could not be made whole could not be removed: the library holds it from its next start");

    UserCommand::recordFailedCreation (root.getChildFile (toSystemPath (edit.madeIn)), remaining);
}

void PresetManager::sortBankFolders (Edit& edit)
{
    const FolderRenames renames { [this] (int oldBank, int newBank) { return renameBankFolderToNumber (oldBank, newBank); },
                                  [this] (int bank) { return renameNumberToBankFolder (bank); } };
    edit.check (renumberFolders (paths, paths.getRootFolder(), bankLetter, edit.banks->sortBanks(), renames));
}

//==============================================================================
StoreStatus PresetManager::deleteBank (int bankIndex)
{
    return runEdit ({ { bankIndex } }, [&] (Edit& edit, const Places& at) {
        const PresetBank* bank = edit.banks->getRealBank (at[0].bank);

        if (bank == nullptr)
            return StoreStatus::missing;

        if (! confirm (edit, {}, true))
            return StoreStatus::ok;

        auto io = createFileIO (paths);
        edit.check (removeFolder (paths, *io, paths.getRootFolder(), numberedFolderName (bankLetter, bank->getIndex())));

        if (edit.succeeding())
        {
            edit.banks->removeBank (at[0].bank);
            sortBankFolders (edit);
        }

        edit.changes.push_back (Change::bankList);
        return StoreStatus::ok;
    });
}

StoreStatus PresetManager::deleteSubBank (int bankIndex, int subBankIndex)
{
    return runEdit ({ { bankIndex, subBankIndex } }, [&] (Edit& edit, const Places& at) {
        PresetBank* bank = edit.banks->getRealBank (at[0].bank);

        if (bank == nullptr || bank->getSubBank (at[0].subBank) == nullptr)
            return StoreStatus::missing;

        if (! confirm (edit, { at[0].bank }, true))
            return StoreStatus::ok;

        const auto bankPath = bankFolderPath (paths, bank->getIndex());
        edit.check (bank->deleteSubBank (bankPath, at[0].subBank));

        if (edit.succeeding())
            edit.check (bank->sortSubBanks (bankPath));

        edit.changes.push_back (Change::subBankList);
        return StoreStatus::ok;
    });
}

StoreStatus PresetManager::deletePreset (int bankIndex, int subBankIndex, int presetIndex)
{
    return runEdit ({ { bankIndex, subBankIndex, presetIndex } }, [&] (Edit& edit, const Places& at) {
        PresetBank* bank = edit.banks->getRealBank (at[0].bank);
        PresetSubBank* subBank = bank != nullptr ? bank->getSubBank (at[0].subBank) : nullptr;

        if (subBank == nullptr || subBank->getPreset (at[0].preset) == nullptr)
            return StoreStatus::missing;

        if (! confirm (edit, { at[0].bank, at[0].subBank }, true))
            return StoreStatus::ok;

        const auto bankPath = bankFolderPath (paths, bank->getIndex());
        edit.check (subBank->removePreset (at[0].preset, bankPath));

        if (edit.succeeding())
            edit.check (subBank->sortPresets (bankPath));

        edit.changes.push_back (Change::presetList);
        return StoreStatus::ok;
    });
}

//==============================================================================
StoreStatus PresetManager::renameBank (const std::string& name, int bankIndex, const LastStep& then, NameFileBytes* nameFile)
{
    return runEdit ({ { bankIndex } }, [&] (Edit& edit, const Places& at) {
        PresetBank* bank = edit.banks->getRealBank (at[0].bank);

        if (bank == nullptr)
            return StoreStatus::missing;

        if (! confirm (edit, {}, true))
            return StoreStatus::ok;

        // Confirmed, the lists hold the level as its folders do, with what was put in by hand
        // read in: a name that another entry has there is not given twice.
        const PresetBankList& banks = *edit.banks;

        if (takenByAnother (name, banks.getBankCount(), at[0].bank,
                            [&banks] (int b) -> const std::string& { return banks.getBankName (b); }))
            return StoreStatus::nameTaken;

        const int number = bank->getIndex();
        renameOnDisk (edit, *bank, name,
                      { paths.getRootFolder(), bankLetter, joinStorePath (paths, bankFolderPath (paths, number), bankNameFile),
                        [&] (const std::string& written) { return writeBankNameFile (written, number); }, [&] { sortBankFolders (edit); },
                        [&banks] { return entriesOf (banks.getBankCount(), [&banks] (int b) { return banks.getRealBank (b); }); } },
                      then, nameFile);

        edit.changes.push_back (Change::bankList);
        return StoreStatus::ok;
    });
}

StoreStatus PresetManager::renameSubBank (const std::string& name, int bankIndex, int subBankIndex, const LastStep& then,
                                           NameFileBytes* nameFile)
{
    return runEdit ({ { bankIndex, subBankIndex } }, [&] (Edit& edit, const Places& at) {
        PresetBank* bank = edit.banks->getRealBank (at[0].bank);
        PresetSubBank* subBank = bank != nullptr ? bank->getSubBank (at[0].subBank) : nullptr;

        if (subBank == nullptr)
            return StoreStatus::missing;

        if (! confirm (edit, { at[0].bank }, true))
            return StoreStatus::ok;

        if (takenByAnother (name, bank->getSubBankCount(), at[0].subBank,
                            [bank] (int s) -> const std::string& { return bank->getSubBank (s)->getName(); }))
            return StoreStatus::nameTaken;

        const auto bankPath = bankFolderPath (paths, bank->getIndex());
        const int bankNumber = bank->getIndex(), number = subBank->getIndex();
        renameOnDisk (edit, *subBank, name,
                      { bankPath, subBankLetter, joinStorePath (paths, subBankFolderPath (paths, bankPath, number), subBankNameFile),
                        [&] (const std::string& written) { return writeSubBankNameFile (written, bankNumber, number); },
                        [&] { edit.check (bank->sortSubBanks (bankPath)); },
                        [bank] { return entriesOf (bank->getSubBankCount(), [bank] (int n) { return bank->getSubBank (n); }); } },
                      then, nameFile);

        edit.changes.push_back (Change::subBankList);
        return StoreStatus::ok;
    });
}

StoreStatus PresetManager::renamePreset (const std::string& name, int bankIndex, int subBankIndex, int presetIndex, const LastStep& then,
                                          NameFileBytes* nameFile)
{
    return runEdit ({ { bankIndex, subBankIndex, presetIndex } }, [&] (Edit& edit, const Places& at) {
        PresetBank* bank = edit.banks->getRealBank (at[0].bank);
        PresetSubBank* subBank = bank != nullptr ? bank->getSubBank (at[0].subBank) : nullptr;
        Preset* preset = subBank != nullptr ? subBank->getPreset (at[0].preset) : nullptr;

        if (preset == nullptr)
            return StoreStatus::missing;

        if (! confirm (edit, { at[0].bank, at[0].subBank }, true))
            return StoreStatus::ok;

        if (takenByAnother (name, subBank->getPresetCount(), at[0].preset,
                            [subBank] (int p) -> const std::string& { return subBank->getPreset (p)->getName(); }))
            return StoreStatus::nameTaken;

        const auto bankPath = bankFolderPath (paths, bank->getIndex());
        const int bankNumber = bank->getIndex(), subBankNumber = subBank->getIndex(), number = preset->getIndex();
        renameOnDisk (edit, *preset, name,
                      { subBankFolderPath (paths, bankPath, subBankNumber), presetLetter,
                        joinStorePath (paths, presetFolderPath (paths, bankPath, subBankNumber, number), presetNameFile),
                        [&] (const std::string& written) { return writePresetNameFile (written, bankNumber, subBankNumber, number); },
                        [&] { edit.check (subBank->sortPresets (bankPath)); },
                        [subBank] { return entriesOf (subBank->getPresetCount(), [subBank] (int n) { return subBank->getPreset (n); }); } },
                      then, nameFile);

        edit.changes.push_back (Change::presetList);
        return StoreStatus::ok;
    });
}

template <typename Entry>
void PresetManager::renameOnDisk (Edit& edit, Entry& entry, const std::string& name, const RenamedLevel& level, const LastStep& then,
                                  NameFileBytes* nameFile)
{
    // What the name file holds now, to be put back byte for byte should a later step fail.
    auto io = createFileIO (paths);
    const std::string oldName = entry.getName();
    std::string before;
    const bool kept = readSmallFile (*io, level.nameFile, before) == CCPFileIO::ok;
    const auto entriesBefore = level.entries();

    edit.check (nameFile != nullptr && nameFile->has_value() ? createByteFile (*io, level.nameFile, **nameFile) : level.writeName (name));

    if (! edit.succeeding())
        return;

    entry.setName (name);
    level.sort();

    // The caller's last step refused: the level's folders go back to the numbers they had,
    // as a sort that fails puts them back itself.
    if (edit.succeeding() && then != nullptr && then() != CCPFileIO::ok)
    {
        edit.status = StoreStatus::filesFailed;
        const auto entriesAfter = level.entries();
        std::vector<int> numbersNow;

        for (const void* sorted : entriesBefore)
            numbersNow.push_back ((int) (std::find (entriesAfter.begin(), entriesAfter.end(), sorted) - entriesAfter.begin()));

        if (renumberFolders (paths, level.parent, level.letter, numbersNow, numberedFolderRenames (paths, level.parent, level.letter))
            != CCPFileIO::ok)
        {
            edit.status = StoreStatus::partlyDone;
            return;
        }
    }

    if (edit.succeeding())
    {
        if (nameFile != nullptr)
            *nameFile = kept ? NameFileBytes (before) : std::nullopt;

        return;
    }

    // The entry's folder is where it was and takes its old name again: the level is as it
    // was. Where the folders did not come back, that folder may hold another entry now,
    // which is not written.
    if (! nameFileReadsAs (*io, level.nameFile, name))
    {
        edit.status = StoreStatus::partlyDone;
        return;
    }

    const int restored = kept ? createByteFile (*io, level.nameFile, before) : level.writeName (oldName);

    if (restored != CCPFileIO::ok)
        edit.status = StoreStatus::partlyDone;
}

//==============================================================================
StoreStatus PresetManager::movePresets (int sourceBank, int sourceSubBank, int destinationBank, int destinationSubBank)
{
    return runEdit ({ { sourceBank, sourceSubBank }, { destinationBank, destinationSubBank } }, [&] (Edit& edit, const Places& at) {
        const Place& source = at[0];
        const Place& destination = at[1];
        const PresetBank* fromBank = edit.banks->getRealBank (source.bank);
        const PresetBank* toBank = edit.banks->getRealBank (destination.bank);
        const PresetSubBank* from = fromBank != nullptr ? fromBank->getSubBank (source.subBank) : nullptr;
        const PresetSubBank* to = toBank != nullptr ? toBank->getSubBank (destination.subBank) : nullptr;

        if (from == nullptr || to == nullptr || from == to)
            return StoreStatus::missing;

        if (from->getPresetCount() + to->getPresetCount() > maxEntries)
            return StoreStatus::full;

        if (! confirm (edit, source, true) || ! confirm (edit, destination, true))
            return StoreStatus::ok;

        const auto toBankPath = bankFolderPath (paths, toBank->getIndex());
        moveNumberedFolders (edit,
                             subBankFolderPath (paths, bankFolderPath (paths, fromBank->getIndex()), from->getIndex()),
                             subBankFolderPath (paths, toBankPath, to->getIndex()),
                             presetLetter, from->getPresetCount(), to->getPresetCount());

        // The moved presets come as the folders hold them; the destination then sorts them in.
        edit.banks = scanStoreFolders (paths);

        if (edit.succeeding())
            if (PresetBank* bank = edit.banks->getRealBank (destination.bank))
                if (PresetSubBank* subBank = bank->getSubBank (destination.subBank))
                    edit.check (subBank->sortPresets (toBankPath));

        edit.changes.push_back (Change::subBankList);
        return StoreStatus::ok;
    });
}

StoreStatus PresetManager::moveSubBanks (int sourceBank, int destinationBank)
{
    return runEdit ({ { sourceBank }, { destinationBank } }, [&] (Edit& edit, const Places& at) {
        const PresetBank* from = edit.banks->getRealBank (at[0].bank);
        const PresetBank* to = edit.banks->getRealBank (at[1].bank);

        if (from == nullptr || to == nullptr || from == to)
            return StoreStatus::missing;

        if (from->getSubBankCount() + to->getSubBankCount() > maxEntries)
            return StoreStatus::full;

        if (! confirm (edit, at[0], true) || ! confirm (edit, at[1], true))
            return StoreStatus::ok;

        const auto toBankPath = bankFolderPath (paths, to->getIndex());
        moveNumberedFolders (edit, bankFolderPath (paths, from->getIndex()), toBankPath, subBankLetter,
                             from->getSubBankCount(), to->getSubBankCount());

        edit.banks = scanStoreFolders (paths);

        if (edit.succeeding())
            if (PresetBank* bank = edit.banks->getRealBank (at[1].bank))
                edit.check (bank->sortSubBanks (toBankPath));

        edit.changes.push_back (Change::subBankList);
        return StoreStatus::ok;
    });
}

void PresetManager::moveNumberedFolders (Edit& edit, const juce::String& sourceParent, const juce::String& destinationParent,
                                         char letter, int count, int first)
{
    auto io = createFileIO (paths);
    int moved = 0;

    for (; moved < count && edit.succeeding(); ++moved)
    {
        edit.check (io->moveFolder (joinStorePath (paths, sourceParent, numberedFolderName (letter, moved)),
                                    joinStorePath (paths, destinationParent, numberedFolderName (letter, first + moved))));

        if (! edit.succeeding())
            break;
    }

    if (moved == 0 || moved == count)
        return;

    // The folders left behind start after a gap, which would hide them: number them from 0.
    std::vector<int> oldNumbers;

    for (int i = moved; i < count; ++i)
        oldNumbers.push_back (i);

    renumberFolders (paths, sourceParent, letter, oldNumbers, numberedFolderRenames (paths, sourceParent, letter));
}

//==============================================================================
StoreStatus PresetManager::addBank (std::unique_ptr<PresetBank> bank, bool createFolder)
{
    if (bank == nullptr)
        return StoreStatus::missing;

    // A second run adds the bank afresh, after what the lists read again hold.
    const PresetBank given (*bank);

    return runEdit ({}, [&] (Edit& edit, const Places&) {
        if (edit.banks->getBankCount() >= maxBanks)
            return StoreStatus::full;

        // A bank whose folder the caller placed is already where the lists will have it.
        if (createFolder && ! confirm (edit, {}, true))
            return StoreStatus::ok;

        auto copy = std::make_unique<PresetBank> (given);
        PresetBank* added = copy.get();
        edit.banks->addBank (std::move (copy));

        if (createFolder)
            makeNewEntry (edit, paths.getRootFolder(), numberedFolderName (bankLetter, added->getIndex()),
                          [&] { return createBankFolder (added->getName(), added->getIndex()); });

        return StoreStatus::ok;
    });
}

int PresetManager::writeBankNameFile (const std::string& name, int bank)
{
    bool factory = false;

    {
        auto banks = read();
        const PresetBank* b = banks->getRealBank (bank);

        if (b == nullptr)
            return CCPFileIO::failed;

        factory = ! b->isUserBank();
    }

    auto io = createFileIO (paths);
    return rewriteNameFile (*io, joinStorePath (paths, bankFolderPath (paths, bank), bankNameFile), name, factory);
}

int PresetManager::createBankFolder (const std::string& name, int bank)
{
    auto io = createFileIO (paths);

    return makeEntryFolder (paths, *io, paths.getRootFolder(), numberedFolderName (bankLetter, bank), [&] (const juce::String& folder) {
        return createTextFile (*io, joinStorePath (paths, folder, bankNameFile), name);
    });
}

int PresetManager::writeSubBankNameFile (const std::string& name, int bank, int subBank)
{
    auto io = createFileIO (paths);
    const auto folder = subBankFolderPath (paths, bankFolderPath (paths, bank), subBank);
    return rewriteNameFile (*io, joinStorePath (paths, folder, subBankNameFile), name, false);
}

int PresetManager::writePresetNameFile (const std::string& name, int bank, int subBank, int preset)
{
    auto io = createFileIO (paths);
    const auto folder = presetFolderPath (paths, bankFolderPath (paths, bank), subBank, preset);
    return rewriteNameFile (*io, joinStorePath (paths, folder, presetNameFile), name, false);
}

int PresetManager::renameBankFolderToNumber (int oldBank, int newBank)
{
    return renameFolderToNumber (paths, paths.getRootFolder(), oldBank, newBank);
}

int PresetManager::renameNumberToBankFolder (int bank)
{
    return renameNumberToFolder (paths, paths.getRootFolder(), bankLetter, bank, bank);
}

StoreStatus PresetManager::sortBanks()
{
    return runEdit ({}, [this] (Edit& edit, const Places&) {
        if (confirm (edit, {}, true))
            sortBankFolders (edit);

        return StoreStatus::ok;
    });
}

void PresetManager::rebuildAllBank()
{
    EditLock lock (editLock);

    // A copy builds its "All" bank afresh; the store itself has not changed.
    publish (std::make_unique<PresetBankList> (*published));
}

//==============================================================================
StoreStatus PresetManager::scanUserFolder()
{
    return runCommand ([this] {
        StoreRepair repair (paths);
        repair.scanUserFolder();

        // An edit made on lists of the tree as it was would write over what the repair put
        // back: the lists show the repaired tree at once.
        if (repair.getChangeCount() > 0)
        {
            readFoldersAgain();
            signalOtherInstances();
        }

        return StoreStatus::ok;
    });
}

void PresetManager::signalOtherInstances()
{
    // The index on disk no longer mirrors the store; only a clean shutdown vouches for it.
    createFileIO (paths)->deleteFile (paths.getSessionFileName());

    const int self = getInstanceNumber();

    for (int n : markers.findRunningInstances())
        if (n != self)
            markers.signalModified (n);
}

bool PresetManager::reloadIfModifiedElsewhere()
{
    // Cheap when nothing changed: no lock, one file looked for.
    if (const int self = getInstanceNumber(); self == 0 || ! markers.isModifiedSignalled (self))
        return false;

    const StoreCommand command (*this, 0);
    return command.hasReadChanges();
}

} // namespace vornix
