#pragma once

#include "CCPFileIO.h"
#include "CommandResult.h"
#include "InstanceMarkers.h"
#include "PresetBankList.h"
#include "PresetTreeListener.h"
#include "StoreIndex.h"
#include "StoreLock.h"
#include "StoreStatus.h"
#include "WriteFailures.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vornix {

class ProductPaths;

/**
    The user's preset store: banks of sub-banks of presets, kept in step with their numbered
    folders under the data root, with the merged "All" bank after the real banks. One
    manager serves every instance of the process.

    Threads. The audio thread (a MIDI program change) and the preset map's worker read the
    store while the user-interface thread edits it. Readers see one PresetBankList that
    nobody changes: an edit builds the next list beside it, writes the folders, and then
    publishes the new list in one step. A reader that began before keeps the old list until
    it is done; old lists are freed by the editing thread once no reader holds any, never
    by a reader. Reads allocate nothing and take no lock. Edits are serialised by a lock of
    their own, and tell the listeners on the editing thread.

    Edits keep the lists and the folders together: banks, sub-banks and presets stay sorted
    and their folder numbers equal their positions. When a step on disk fails, the edit
    stops, the lists are read afresh from the folders so that they show what the disk
    holds, the listeners are told, and the edit answers StoreStatus::filesFailed. A new
    entry is made whole, with what it holds, at the end of its level before the level is
    sorted: an edit that fails takes it away again, one folder, and leaves the folders as
    they were, with nothing that the folder repair would make an entry of at the next start.

    Folders that the lists do not know. The store does not watch its folders: a folder put
    in by hand, or another process's change whose signal could not be written, leaves the
    lists behind the disk. So an edit acts on a folder only where it holds the entry that
    the lists name (its name file says so), and makes a new entry only in a folder that it
    made itself; what it cannot make, or finds another entry in, it neither writes into,
    renames nor removes. Before it changes anything, an edit that finds the lists behind
    reads them again from the folders (telling the listeners), finds what it was given
    again by its names, and runs once more on the lists read: a new entry then goes after
    what stands there. What it was given and is no longer found is gone; something that is
    no entry standing in a new folder's way refuses the edit (inTheWay).

    Processes. Several processes (two hosts) may run the product on one data folder. Each
    manager claims a running marker for its process (InstanceMarkers); every edit tells the
    other running processes, whose editors poll reloadIfModifiedElsewhere and read the
    store again. Every edit runs as a StoreCommand: under the store's lock, which the other
    processes' edits wait for, and on lists first brought up to date with theirs, so that no
    edit ever acts on a position that another process has changed.

    Start-up. The store index (StoreIndex) is read when the last process to close wrote it
    and the session marker: one file instead of every name file. Otherwise, or when the
    index is not whole, the store is read from its folders and the index written anew.
    Every edit takes the session marker away, so that an index that a crash left behind is
    never trusted.
*/
class PresetManager
{
public:
    /** Claims this process's running marker and reads the store: from the store index after
        a clean shutdown, else from its folder tree, writing the index anew. */
    explicit PresetManager (const ProductPaths& paths);
    /** Writes the store index from the folder tree and, when this is the only running
        process, the session marker that lets the next start trust it; lets the running
        marker go and frees every list. No reader may be left. */
    ~PresetManager();

    PresetManager (const PresetManager&) = delete;
    PresetManager& operator= (const PresetManager&) = delete;

    //==============================================================================
    /**
        Holds the current list for reading, for as long as the object lives: what it shows
        stays consistent while edits go on. Costs two atomic operations, allocates nothing,
        takes no lock; any thread may hold one, but only for the length of a lookup, not
        while editing the store.
    */
    class ReadAccess
    {
    public:
        explicit ReadAccess (const PresetManager& manager) noexcept;
        ~ReadAccess();

        ReadAccess (const ReadAccess&) = delete;
        ReadAccess& operator= (const ReadAccess&) = delete;

        const PresetBankList& operator*() const noexcept  { return *banks; }
        const PresetBankList* operator->() const noexcept { return banks; }

    private:
        std::atomic<int>& readers;
        const PresetBankList* banks;
    };

    ReadAccess read() const noexcept { return ReadAccess (*this); }

    //==============================================================================
    /** How long a command that the user gives from the editor (a save, a new entry, a
        delete, a rename, an import, an export) waits for another program to finish with the
        store, on the window's own thread: long enough for another program's edit of a preset
        or two to end, short enough that the window answers again before the user wonders.
        Longer work of the other program (a bank of thousands of presets imported) is then
        told as busy, and nothing is done. */
    static constexpr int userCommandWaitMilliseconds = 1000;

    /**
        A command that the user gives (a save, a save as, a new bank, sub-bank or preset, a
        rename, a delete, an import, an export), for as long as it runs on the thread that
        made the object: the one scope of all that such a command does otherwise than the
        store's own work.

        Every StoreCommand that the thread opens meanwhile waits for the store no longer than
        userCommandWaitMilliseconds, then answers busy, so that the window answers again; the
        store's own work that no command of the user's encloses (the start-up repair, the
        automatic loading of banks) waits the long StoreLock::defaultTimeoutMilliseconds.

        Every write of the store's files or the command's own file that the system refuses
        meanwhile is logged, and is the command's to tell with its answer (explain), in its
        one box, rather than in the box of the writes that nobody asked for
        (getWriteFailureNotice), which only a failure that the answer does not tell reaches.

        Scopes nest. Made and destroyed on one thread, in reverse order of making.
    */
    class UserCommand : private os::WriteFailureNotice::Scope
    {
    public:
        UserCommand();
        ~UserCommand();

        /** Gives result, when it says that files failed, the first write that the system
            refused meanwhile: its reason, where result has none, and its folder, where result
            names no file or folder, but for a creation that failed, which names the folder
            that the new entry was to be made in (its own is gone again); and the folder that
            the creation made and could not take away again (recordFailedCreation). That
            failure is then told with result. When result says inTheWay: the folder that the
            new entry was to be made in, and what stood in its way (recordInTheWay). */
        void explain (CommandResult& result);

        /** How long a StoreCommand opened on this thread now waits for the store. */
        static int waitOnThisThread() noexcept;

        /** For the innermost command of the user's open on this thread, if any: an edit
            that was to make a new entry in folder failed, and remaining, the new entry's own
            folder, stays on disk, for it could not be taken away again (none when it could). */
        static void recordFailedCreation (const juce::File& folder, const juce::File& remaining);
        /** For the innermost command of the user's open on this thread, if any: an edit that
            was to make a new entry in folder was refused, for standing, which is no entry of
            the store, stood where the entry's folder was to be (StoreStatus::inTheWay). */
        static void recordInTheWay (const juce::File& folder, const juce::File& standing);

    private:
        UserCommand* const outer;
        juce::File creationFolder, remaining, standing;
    };

    /**
        One command on the store, from the first look at its lists to its last write (a
        save finds its preset and writes its file; a delete finds what the user chose and
        deletes it): for as long as the object lives, the store is held against this
        process's other threads and the other processes (StoreLock), and the edits run in it
        act on lists that no other process changes meanwhile.

        The outermost command of a thread first brings the lists up to date with what other
        processes changed (see reloadIfModifiedElsewhere), telling the listeners, who find
        their selections again; the caller then finds what it acts on by identity (names),
        never by a position taken before. Commands nest: an inner one only holds. Never for
        the audio thread, and never taken while the thread is inside a listener's
        notification that no command encloses.
    */
    class StoreCommand
    {
    public:
        /** Holds the store, waiting for another holder up to the time given: by default as
            long as a command on this thread waits (UserCommand). A wait in vain is logged with
            its length. */
        explicit StoreCommand (PresetManager& manager, int timeoutMilliseconds = UserCommand::waitOnThisThread());
        ~StoreCommand();

        StoreCommand (const StoreCommand&) = delete;
        StoreCommand& operator= (const StoreCommand&) = delete;

        /** False when another process kept the store for the whole wait: act on nothing. */
        bool isHeld() const noexcept { return held; }
        /** True when this command read the lists again as it began. */
        bool hasReadChanges() const noexcept { return readChanges; }

    private:
        PresetManager& manager;
        StoreLock lock;
        std::unique_lock<std::recursive_mutex> edits;
        bool held = false;
        bool readChanges = false;
    };

    /** Runs body, which answers a StoreStatus, as one StoreCommand, and answers what it
        answers; busy, without running it, when the store cannot be had. */
    template <typename Body>
    StoreStatus runCommand (Body&& body)
    {
        const StoreCommand command (*this);
        return command.isHeld() ? body() : StoreStatus::busy;
    }

    //==============================================================================
    // Queries: any thread; nothing allocated, no lock taken.

    int getBankCount() const noexcept;
    /** The real banks and the "All" bank. */
    int getBankCountWithAll() const noexcept;
    /** 0 for a bank out of range. */
    int getSubBankCount (int bank) const noexcept;
    /** -1 for a bank or sub-bank out of range, but 0 for a sub-bank out of range of the "All"
        bank. */
    int getPresetCount (int bank, int subBank) const noexcept;
    /** True for the "All" bank, false out of range. */
    bool isUserBank (int bank) const noexcept;
    /** The first real bank with exactly this name, or -1. */
    int findBank (const std::string& name) const noexcept;

    /** Copy the name, cut to size - 1 bytes, and a terminator into text: "All" for the bank
        count, "Error" out of range. */
    void getBankName (int bank, char* text, std::size_t size) const noexcept;
    void getSubBankName (int bank, int subBank, char* text, std::size_t size) const noexcept;
    void getPresetName (int bank, int subBank, int preset, char* text, std::size_t size) const noexcept;

    /** The name itself when no real bank has it, else the first of the name followed by 0,
        1, 2, ... that none has, the name cut so that the whole stays within 127 bytes (an
        empty name gives "Default0", ...). */
    std::string makeUniqueBankName (const std::string& name) const;

    /** The bank's folder: save\P<bank>. */
    juce::String getBankPath (int bank) const;

    /** The preset's parameter file (of a real bank) opened to be written anew ("wb"), or
        null; null too where the folders on its way do not hold the preset that the lists
        name there (confirmFolders). The caller writes, closes and deletes it; the old
        content stays until close. */
    std::unique_ptr<CCPFileIO> openParameterFile (int bank, int subBank, int preset) const;
    /** The same file opened for reading, or null. */
    std::unique_ptr<CCPFileIO> openParameterFileForReading (int bank, int subBank, int preset) const;

    //==============================================================================
    // Listeners

    /** Appends the listener (not owned). */
    void addListener (PresetTreeListener* listener);
    /** Removes the first entry equal to the listener. */
    void removeListener (PresetTreeListener* listener);
    /** Call the matching slot of every listener, in the order they were added. */
    void notifyBankListChanged();
    void notifySubBankListChanged();
    void notifyPresetListChanged();

    //==============================================================================
    // Edits: each runs to its end on the calling thread, which must not be the audio thread,
    // as a StoreCommand (busy when it cannot be had). Indexes name real banks (the "All" bank
    // is not edited). A missing bank, sub-bank or preset changes nothing and gives missing.
    // An edit given indexes acts on them only inside the caller's own StoreCommand, in which
    // the caller found them, or when no other process changed the store: otherwise it gives
    // changed. A level that would hold too many entries gives full. Where the folders do not
    // hold what the lists name, the edit acts on what the indexes named, found again by its
    // names in the lists read again (gone when it is not there), or gives inTheWay (see the
    // class's description).

    /** The content of a new preset's parameter file, given the names that its bank, its
        sub-bank and the preset took; none gives an empty file. */
    using PresetText = std::function<std::string (const std::string& bankName, const std::string& subBankName, const std::string& presetName)>;

    /** A new user bank with one sub-bank holding one preset, whose parameter file parameters
        gives. Each name is made unique on its level (an empty one becomes "Default" and a
        number; a taken one gets a number appended; at most 127 bytes) and handed back in its
        argument. Made whole or not at all: an edit that fails leaves no part of it. Tells
        the listeners presetListChanged, subBankListChanged, bankListChanged, in this order. */
    StoreStatus newBank (std::string& bankName, std::string& subBankName, std::string& presetName, const PresetText& parameters = {});
    /** A new sub-bank of the bank holding one preset; as newBank. Tells presetListChanged,
        then subBankListChanged. */
    StoreStatus newSubBank (std::string& subBankName, std::string& presetName, int bank, const PresetText& parameters = {});
    /** A new preset; as newBank. */
    StoreStatus newPreset (std::string& presetName, int bank, int subBank, const PresetText& parameters = {});

    StoreStatus deleteBank (int bank);
    StoreStatus deleteSubBank (int bank, int subBank);
    StoreStatus deletePreset (int bank, int subBank, int preset);

    /** The last step of a command that a rename begins (a save's parameter file put in
        its place), run once the rename is done on disk: 0, or the file layer's code. */
    using LastStep = std::function<int()>;

    /** An entry's name file carried from a rename to the rename that undoes it (a save that
        renamed the bank puts it back when the preset's rename is refused), so that it comes
        back to its very bytes, which the store's own rewrite of the name would not give. */
    using NameFileBytes = std::optional<std::string>;

    /** Give the entry a new name, rewrite its name file and sort its level again, then run
        then, if given: whole or not at all. nameTaken, with nothing renamed or written, when
        another entry of its level has the name as the level's folders hold it (an entry put
        in by hand among them is read in first). When the name file, the sort or then fails,
        the level's folders and the entry's name file are put back as they were, byte for
        byte, and the answer is filesFailed; partlyDone where that could not be done.

        nameFile, where given, carries the name file: when it holds bytes (those that the
        rename undone here handed back, which read as name), the name file takes them in
        place of the name written anew; once the rename is done, it holds those that the name
        file held before (none where they could not be read). */
    StoreStatus renameBank (const std::string& name, int bank, const LastStep& then = {}, NameFileBytes* nameFile = nullptr);
    StoreStatus renameSubBank (const std::string& name, int bank, int subBank, const LastStep& then = {},
                               NameFileBytes* nameFile = nullptr);
    StoreStatus renamePreset (const std::string& name, int bank, int subBank, int preset, const LastStep& then = {},
                              NameFileBytes* nameFile = nullptr);

    /** Moves every preset of the source sub-bank to the end of the destination sub-bank
        (another one), which is sorted again; the source sub-bank stays, empty. The lists
        are read afresh from the folders. */
    StoreStatus movePresets (int sourceBank, int sourceSubBank, int destinationBank, int destinationSubBank);
    /** Moves every sub-bank of the source bank to the end of the destination bank, which is
        sorted again; the source bank stays, empty. */
    StoreStatus moveSubBanks (int sourceBank, int destinationBank);

    /** Appends a bank made elsewhere (a bank file's), its position as its index; with
        createFolder, creates its folder and name file as newBank does, whole or not at all;
        without, its folder stands at that number already, put there by the caller in its
        own StoreCommand once confirmFolders found the banks' folders as the lists name them.
        Tells nobody. */
    StoreStatus addBank (std::unique_ptr<PresetBank> bank, bool createFolder);

    /** Sorts the banks and renumbers their folders. Tells nobody. */
    StoreStatus sortBanks();
    /** Publishes the lists again with the "All" bank built afresh. */
    void rebuildAllBank();

    /**
        For a command that acts on the folders of what it found in the lists (a save onto a
        preset, an import placing its bank), inside its StoreCommand, before it acts: true
        when the name files on the way to the entry (the bank, its sub-bank, the preset, as
        far as given; -1 below) read back as the names that the lists give them, and, with
        wholeLevel, so do those of every entry of the level below the entry (the banks, for
        a bank of -1), with no name file at the number after them. Otherwise the lists are
        behind the folders: they are read again, the listeners told (the plug-in finds its
        selection again by its names), and the answer is false; the caller then finds what it
        acts on again by its names. Reads a small file for each entry checked.
    */
    bool confirmFolders (int bank, int subBank = -1, int preset = -1, bool wholeLevel = false);

    /** Frees the replaced lists that no reader holds any more. Every edit does it; an idle
        call may too. */
    void releaseRetiredLists();

    //==============================================================================
    // The folders and name files of the store (numbers are folder numbers, which are the
    // positions of a store whose edits have completed). Each answers 0 or the file layer's
    // code.

    /** Creates bank folder save\P<bank> with its name file holding name, as a new bank's,
        whole or not at all (makeEntryFolder). */
    int createBankFolder (const std::string& name, int bank);
    /** Rewrite a renamed entry's name file: the name and a zero byte (a factory bank's with
        its factory mark); the lists keep their names. */
    int writeBankNameFile (const std::string& name, int bank);
    int writeSubBankNameFile (const std::string& name, int bank, int subBank);
    int writePresetNameFile (const std::string& name, int bank, int subBank, int preset);
    /** The last two passes of the banks' renumbering (renumberFolders): the bank folder put
        aside as save\<oldBank>to<newBank> to the bare number save\<newBank>, and save\<bank>
        to save\P<bank>. */
    int renameBankFolderToNumber (int oldBank, int newBank);
    int renameNumberToBankFolder (int bank);

    //==============================================================================
    // Processes and the folder tree: not for the audio thread.

    /** This process's number among those running the product on the data folder (from
        1); 0 when it could claim none. */
    int getInstanceNumber() const noexcept { return markers.getInstanceNumber(); }
    /** How many processes run the product on the data folder, this one included. */
    int countRunningInstances() const { return markers.countRunningInstances(); }

    /** Repairs the folder tree (StoreRepair): for the only running process, at start-up.
        When the repair changed the tree, the lists are read from it again and the
        listeners told. Answers ok, or busy. */
    StoreStatus scanUserFolder();

    /** Tells every other running process that the store changed. Every edit ends with it. */
    void signalOtherInstances();

    /** When another process has changed the store since this one last read it, reads the
        store again from its folders, publishes it and tells the listeners bankListChanged,
        subBankListChanged and presetListChanged. The editor calls it about every two
        seconds; it waits for no other process: while one holds the store, or when the
        folders cannot be read, the lists stay as they are and a later call tries again.
        True when the lists were read again. */
    bool reloadIfModifiedElsewhere();

private:
    enum class Change
    {
        bankList,
        subBankList,
        presetList
    };

    /** Where an edit acts in the lists: a bank, a sub-bank of it and a preset of that, as
        far as given (-1 below); all -1 for the store root, whose level is the banks. */
    struct Place
    {
        int bank = -1, subBank = -1, preset = -1;
    };
    using Places = std::vector<Place>;

    /** One edit in progress: the next list and what happened to it. */
    struct Edit
    {
        std::unique_ptr<PresetBankList> banks;
        std::vector<Change> changes;
        StoreStatus status = StoreStatus::ok;
        /** The folder (its parent and its name) of the first new entry that the edit makes,
            which holds any other it makes: taken away again when the edit fails. made stays
            empty until the entry's folder stands whole. */
        juce::String madeIn, made;
        /** The store path of a new entry's folder that stays on disk after the edit failed,
            for it could not be taken away; empty while none does. */
        juce::String remaining;
        /** True once the edit found its lists behind the folders before it changed anything
            on disk: it is to run again on lists read afresh. */
        bool behind = false;
        /** The store path of what stood where the edit's new entry was to be made, when
            that is what showed the lists behind. */
        juce::String inTheWay;

        bool succeeding() const noexcept { return status == StoreStatus::ok && ! behind; }
        /** Takes the answer of a step on disk (the file layer's code): the first that
            failed fails the edit. */
        void check (int fileStatus) noexcept
        {
            if (succeeding() && fileStatus != CCPFileIO::ok)
                status = StoreStatus::filesFailed;
        }
        /** The lists are behind the folders (standing: what stood in a new entry's way, if
            that showed it). Before the edit made anything the edit runs again; after, what
            it made is its own to take away, and the edit fails. */
        void fallBehind (const juce::String& standing = {})
        {
            if (! succeeding())
                return;

            if (made.isNotEmpty())
            {
                status = StoreStatus::filesFailed;
                return;
            }

            behind = true;
            inTheWay = standing;
        }
    };

    using EditLock = std::lock_guard<std::recursive_mutex>;

    /** The first step of the outermost StoreCommand: true when the lists were read again. */
    bool readChangesOfOthers();

    /**
        Runs one edit as a StoreCommand, with the checks that every edit needs around it:
        busy when the store cannot be had, and changed for an edit given positions (targets)
        when the command read the lists again, which may hold other entries there now. Then
        step works on the next list (Edit) at targets: it answers ok to have the edit
        finished (its list published, the listeners told, the other processes signalled, its
        status answered), or a refusal made before anything changed (missing, full), which is
        answered as it stands. A step that found the lists behind the folders (Edit::behind)
        runs once more, on the lists read again and at its targets found again by the names
        they had: gone when one is no longer there; a second time behind, inTheWay for
        something in a new entry's way, else changed.
    */
    template <typename Step>
    StoreStatus runEdit (const Places& targets, Step&& step);
    Edit beginEdit() const;
    /** Publishes the edit's list (or, after a failure, the lists read afresh from the
        folders once the new entry that it made is taken away), tells the listeners and
        answers the edit's status. */
    StoreStatus finishEdit (Edit& edit);
    /** The answer of an edit whose lists were behind the folders twice: inTheWay, told to
        the user's command and the log, or changed. */
    StoreStatus refuseBehind (const Edit& edit);
    void publish (std::unique_ptr<PresetBankList> banks);
    void notify (Change change);
    /** Publishes the lists read afresh from the folders and tells the listeners of all three
        levels. */
    void readFoldersAgain();

    /** The names that each place names in the published lists, bank, sub-bank and preset. */
    std::vector<std::array<std::string, 3>> namesAt (const Places& places) const;
    /** Each place found again by its names in the published lists, by the first entry of
        each name; false when one is no longer there. */
    bool findAgain (const std::vector<std::array<std::string, 3>>& names, Places& places) const;
    /** What confirmFolders checks, on banks: the name files from the store root down to
        place and, with levelBelow, those of the level below it and the number after it. */
    bool foldersHold (const PresetBankList& banks, const Place& place, bool levelBelow) const;
    /** foldersHold on the edit's lists; where they do not hold, the edit falls behind. */
    bool confirm (Edit& edit, const Place& place, bool levelBelow) const;

    /** The steps of the "new" edits: missing for a missing bank or sub-bank and full for a
        full level, before anything changed; else ok, with what happened on disk in edit. */
    StoreStatus addNewBank (Edit& edit, std::string& bankName, std::string& subBankName, std::string& presetName,
                            const PresetText& parameters);
    StoreStatus addNewSubBank (Edit& edit, std::string& subBankName, std::string& presetName, int bank, const PresetText& parameters);
    StoreStatus addNewPreset (Edit& edit, std::string& presetName, int bank, int subBank, const PresetText& parameters);
    /** Makes the folder name in parent of a new entry through make (a create...Folder
        operation, which takes away what it made when one of its steps fails): the first
        that the edit makes is the one that it takes away when a later step fails. Where
        something stands at that name already (CCPFileIO::alreadyThere), the edit falls
        behind and leaves it as it is. */
    void makeNewEntry (Edit& edit, const juce::String& parent, const juce::String& name, const std::function<int()>& make);
    /** After a failure: takes away the new entry that the edit made, and tells of the folder
        that remains, if one does (the log, the user's command: UserCommand::recordFailedCreation). */
    void takeAwayNewEntry (Edit& edit);
    /** Sorts the edit's banks and renumbers their folders. */
    void sortBankFolders (Edit& edit);
    /** The level of a rename: its folder and letter, the renamed entry's name file and how
        it is written, how the level is sorted (its folders renumbered, the edit told of a
        failure), and its entries by position. */
    struct RenamedLevel
    {
        juce::String parent;
        char letter;
        juce::String nameFile;
        std::function<int (const std::string&)> writeName;
        std::function<void()> sort;
        std::function<std::vector<const void*>()> entries;
    };

    /** A rename's steps on disk, once its entry is confirmed and the name free: the entry's
        name file takes name (or nameFile's bytes), the lists take it, the level is sorted,
        and then runs. When the sort or then fails, the level's folders go back to their
        numbers and the name file takes back the bytes it held, so the level is as it was;
        partlyDone where that cannot be done. Done, nameFile holds the bytes it held before. */
    template <typename Entry>
    void renameOnDisk (Edit& edit, Entry& entry, const std::string& name, const RenamedLevel& level, const LastStep& then,
                       NameFileBytes* nameFile);
    /** Moves the folders count numbered from 0 in sourceParent to the numbers from first on
        in destinationParent, then closes the gap that a move which failed half way leaves
        in the source. */
    void moveNumberedFolders (Edit& edit, const juce::String& sourceParent, const juce::String& destinationParent,
                              char letter, int count, int first);
    std::unique_ptr<CCPFileIO> openPresetFile (int bank, int subBank, int preset, const char* mode) const;

    /** True when the last process to close left the session marker, which is taken away:
        the index it wrote mirrors the folders. Otherwise the index is not to be read. */
    bool checkSessionMarker();
    /** Leaves the session marker when this is the only running process. */
    void writeSessionMarker();
    /** The store from the index when trusted and whole, else rebuildStoreIndex. */
    std::unique_ptr<PresetBankList> loadStoreIndex (bool trusted);
    /** The store read from its folder tree, with the index written from it. */
    std::unique_ptr<PresetBankList> rebuildStoreIndex();

    const ProductPaths& paths;
    InstanceMarkers markers;
    StoreIndex index;
    /** The StoreCommands open, under editLock. */
    int commandDepth = 0;

    mutable std::recursive_mutex editLock;
    std::vector<PresetTreeListener*> listeners;
    std::unique_ptr<PresetBankList> published;
    std::vector<std::unique_ptr<PresetBankList>> retired;

    std::atomic<const PresetBankList*> current { nullptr };
    mutable std::atomic<int> readers { 0 };
};

} // namespace vornix
