#pragma once

#include "ControlMap.h"
#include "RefCountedSingleton.h"

#include <juce_data_structures/juce_data_structures.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vornix {

/** A refused change of the stored configurations; its text is shown to the user. */
class ControlMapError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/** A configuration of that name exists already. */
class ControlMapAlreadyExists : public ControlMapError
{
public:
    ControlMapAlreadyExists() : ControlMapError ("could not add configuration, already exists") {}
};

/** No configuration of that name exists. */
class ControlMapNotFound : public ControlMapError
{
public:
    using ControlMapError::ControlMapError;
};

/** The name cannot name a map file in the control-map folder. */
class ControlMapInvalidName : public ControlMapError
{
public:
    ControlMapInvalidName() : ControlMapError ("could not add configuration, invalid name") {}
};

/**
    The process-wide store of all MIDI control maps (configurations), keyed by name, shared
    by every plug-in instance through RefCountedSingleton<ControlMapRepository>.

    It reads every map file of its folder when the folder is set, hands out map ids and
    remembers the default configuration. Everything else stays in memory until the last
    reference goes: then removed maps' files are deleted, every map is written to its file
    and the default name to "configurations.props".

    A configuration's name is its file name without ".xml", so names are checked before
    they are stored (see isValidName). Map files that cannot be parsed are skipped with a
    message and their names stay taken, so such a file is never overwritten. A file that
    cannot be read changes nothing stored: when it is the default's map, or
    "configurations.props" itself, the first configuration stands in as the default for
    this run only, and the stored choice stays until the user chooses another default.
    Files that cannot be written are reported (reportWriteFailure). Every file is
    one of the product's own (os::readOwnFile): nothing below the data folder is followed
    through a link, only regular files are read, each under its cap, and each is written
    whole through a temporary file.

    Every operation takes the repository's re-entrant lock. Lock order: the control
    manager's lock, then this one, then the map lock. Maps are changed and removed only
    through the control managers (which see that no instance keeps using a removed map);
    the audio thread never calls the repository.
*/
class ControlMapRepository
{
public:
    /** The extension of a map file. */
    static constexpr const char* mapFileExtension = ".xml";
    static constexpr const char* configurationFileName = "configurations.props";
    static constexpr const char* defaultKey = "default";
    /** The longest configuration name. */
    static constexpr int maxNameLength = 64;

    ControlMapRepository();
    /** Writes everything back (when the folder was set). */
    ~ControlMapRepository();

    /** Once only: when path is an existing directory it becomes the folder and all maps
        are loaded from it. Otherwise nothing happens, and a later call may still succeed.
        The folder must be a plain one: a link in its place is logged and not followed, and
        the maps then live in memory only. */
    void setFolder (const juce::File& path);
    bool isFolderSet() const;
    juce::File getFolder() const;

    /** The stored map of that name, else the shared empty default map (id -1, no name,
        never stored or written). Never null; valid until the map is removed. */
    ControlMap* getMap (const juce::String& name);
    bool contains (const juce::String& name) const;
    int getConfigurationCount() const;
    /** Names in name order (characters compared with case). */
    juce::StringArray getConfigurationNames() const;
    /** The name of the first map in name order with that id; empty when none has it. */
    juce::String getNameById (int id) const;
    /** Ids of all stored maps and all reserved ids. */
    std::set<int> getUsedIds() const;

    /** The smallest id from 0 up that no stored map has and nobody reserved; it stays
        reserved until a map with it is stored. */
    int reserveNewId();

    /** Stores a copy of map under name (the copy takes that name) and frees its id from
        the reserved ids.
        @throws ControlMapInvalidName when the name cannot name a map file,
        ControlMapAlreadyExists when the name is taken (both free the map's id). */
    void addConfiguration (const juce::String& name, const ControlMap& map);

    /** Gives map a fresh id, then stores it under its name (as addConfiguration). */
    void add (ControlMap& map);

    /** addConfiguration for each pair in order; the first refusal ends the operation. */
    void addAll (const std::vector<std::pair<juce::String, ControlMap>>& maps);

    /** Copies map over the stored map of that name, which keeps its name, and frees the
        map's id. Writes no file.
        @throws ControlMapNotFound when the name is not stored. */
    void saveConfiguration (const juce::String& name, const ControlMap& map);

    /** Removes the map (its file is deleted when the repository goes). A removed default
        moves to the next name, or to the first when it was the last. Pointers to the map
        become invalid.
        @throws ControlMapNotFound when the name is not stored. */
    void removeConfiguration (const juce::String& name);

    /** The default configuration's map, or null when none is stored. */
    ControlMap* getDefaultMap();
    /** Makes the stored map of that name the default; nothing when it is not stored. */
    void setDefaultConfiguration (const juce::String& name);

    /** True when name is a usable configuration name: not empty, at most 64 characters,
        without path separators or control characters, not starting with "." (which also
        refuses ".."), and naming a file directly inside the folder. */
    bool isValidName (const juce::String& name) const;

private:
    void loadAll();
    void writeAll();
    /** Sets the entries of "configurations.props" in properties. A file that is there but
        cannot be read leaves them as they are; the answer then says why (empty otherwise). */
    juce::String readConfiguration (juce::PropertySet& properties) const;
    juce::File fileFor (const juce::String& name) const;
    /** The data folder that holds the control-map folder: the files below it are reached
        without following links, the control-map folder itself included. */
    std::string dataFolder() const;
    /** The path of a file of the control-map folder below dataFolder. */
    std::string pathFor (const juce::String& fileName) const;

    juce::File folder;
    std::map<juce::String, std::unique_ptr<ControlMap>> maps;
    std::optional<juce::String> defaultName;
    /** Names of removed maps, whose files go when everything is written back. */
    std::vector<juce::String> pendingDeletions;
    std::set<int> reservedIds;
    /** Names of map files that could not be parsed; they are never stored nor written. */
    std::set<juce::String> unreadableNames;
    std::unique_ptr<ControlMap> emptyDefaultMap;
    bool folderSet = false;
    /** The stored default's map could not be read: another one stands in for this run, and
        the stored choice is kept. */
    bool defaultKept = false;
    /** "configurations.props" is there but could not be read: it is kept as it is. */
    bool configurationKept = false;
    /** The user chose the default in this run (setDefaultConfiguration): it is stored. */
    bool defaultChosen = false;
    mutable std::recursive_mutex lock;
};

/** The repository's shared holder. */
using ControlMapRepositoryHolder = RefCountedSingleton<ControlMapRepository>;

} // namespace vornix
