/*
 * Loads MIDI control maps from a folder into an in-memory table keyed by name, answers and changes
 * that table, and puts it back on disk at destruction. setFolder fills the table through loadAll,
 * and the destructor empties it to disk through writeAll; the editing methods in between touch
 * memory alone. Ids come from two places that must agree: the stored maps and the reserved ids not
 * yet attached to a stored map. Flags set while loading tell writeAll whether the stored default
 * may be replaced. Methods call each other with the lock held, so it has to be re-entrant.
 */
#include "ControlMapRepository.h"

#include "WriteFailures.h"

#include "OwnFileLimits.h"
#include "OwnFiles.h"
#include "OwnXmlFiles.h"

namespace vornix {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Both slash kinds are refused on every platform, so a name accepted on one system cannot become a
// path on another.
bool hasForbiddenCharacter (const juce::String& name)
{
    for (auto c = name.getCharPointer(); ! c.isEmpty(); ++c)
    {
        const auto ch = *c;

        if (ch < 0x20 || ch == 0x7f || ch == '/' || ch == '\\')
            return true;
    }

    return false;
}

// The size test must come first: the sizes are unsigned, so subtracting a longer end from a
// shorter text would wrap to a huge position and make compare throw.
bool endsWith (const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare (text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

ControlMapRepository::ControlMapRepository()
    : emptyDefaultMap (std::make_unique<ControlMap> (-1, juce::String()))
{
}

ControlMapRepository::~ControlMapRepository()
{
    writeAll();
}

void ControlMapRepository::setFolder (const juce::File& path)
{
    Lock l (lock);

    if (folderSet || ! path.isDirectory())
        return;

    // The folder is a plain one inside the data folder: a link in its place leads the maps
    // elsewhere, and is not followed.
    if (! os::isOwnFolder (path.getParentDirectory().getFullPathName().toStdString(), path.getFileName().toStdString()))
    {
        juce::Logger::writeToLog ("The control map folder is a symbolic link, not followed: the MIDI maps are kept in memory only: "
                                  + path.getFullPathName());
        return;
    }

    // The folder must be in place before loadAll, which builds its paths from it. folderSet comes
    // last, so a load ended by an exception leaves it false and writeAll then writes nothing.
    folder = path;
    loadAll();
    folderSet = true;
}

bool ControlMapRepository::isFolderSet() const
{
    Lock l (lock);
    return folderSet;
}

juce::File ControlMapRepository::getFolder() const
{
    Lock l (lock);
    return folder;
}

juce::File ControlMapRepository::fileFor (const juce::String& name) const
{
    return folder.getChildFile (name + mapFileExtension);
}

std::string ControlMapRepository::dataFolder() const
{
    return folder.getParentDirectory().getFullPathName().toStdString();
}

// Gives a path relative to dataFolder, to be used together with it: for the folder /data/maps,
// dataFolder is /data and "a.xml" becomes "maps/a.xml".
std::string ControlMapRepository::pathFor (const juce::String& fileName) const
{
    return (folder.getFileName() + "/" + fileName).toStdString();
}

bool ControlMapRepository::isValidName (const juce::String& name) const
{
    if (name.isEmpty() || name.length() > maxNameLength || name.startsWithChar ('.') || hasForbiddenCharacter (name))
        return false;

    Lock l (lock);
    // Until a folder is set only the character and length rules apply. Afterwards the resolved
    // file must also lie directly in the folder.
    return folder == juce::File() || fileFor (name).getParentDirectory() == folder;
}

void ControlMapRepository::loadAll()
{
    Lock l (lock);
    maps.clear();
    defaultName.reset();
    unreadableNames.clear();

    // Ids taken so far, and the smallest id that may be free: a clash takes the next free id
    // without a search of every map, however many files the folder holds.
    auto used = reservedIds;
    // It only moves up, as ids are never taken out of the used set during the load. With 0, 1 and
    // 3 used, a second map with id 1 gets 2; the next clash starts at 2 and gets 4.
    int nextFree = 0;

    for (const auto& fileName : os::listOwnFiles (dataFolder(), folder.getFileName().toStdString()))
    {
        if (! endsWith (fileName, mapFileExtension))
            continue;

        const auto file = folder.getChildFile (fileName);
        const auto name = file.getFileNameWithoutExtension();

        // Tested here because addConfiguration would throw for such a name and end the whole load
        // instead of passing over one file.
        if (! isValidName (name))
        {
            juce::Logger::writeToLog ("Control map file skipped, its name cannot name a configuration: " + file.getFullPathName());
            continue;
        }

        ControlMap map (-1, juce::String());
        juce::String why;

        if (! map.load (dataFolder(), pathFor (fileName), why))
        {
            juce::Logger::writeToLog ("Control map file skipped, it cannot be read as a map (" + why + "): " + file.getFullPathName());
            // Keeping the name makes addConfiguration refuse it, so no new map can be stored under
            // it and written over the damaged file.
            unreadableNames.insert (name);
            continue;
        }

        if (used.count (map.getId()) != 0)
        {
            while (used.count (nextFree) != 0)
                ++nextFree;

            map.setId (nextFree);
        }

        used.insert (map.getId());
        // The file name wins over a name carried inside the XML.
        map.setName (name);
        addConfiguration (name, map);
    }

    juce::PropertySet properties (false);
    const auto configurationFile = folder.getChildFile (configurationFileName).getFullPathName();
    const auto why = readConfiguration (properties);
    // Without a stored entry this is empty, a name isValidName refuses, so the lookup below finds
    // nothing and the first map is taken.
    const auto wanted = properties.getValue (defaultKey);

    configurationKept = why.isNotEmpty();
    defaultKept = false;

    if (configurationKept)
        juce::Logger::writeToLog ("The control map configuration could not be read (" + why
                                  + "): the first configuration is the default for this run, and the file is kept: " + configurationFile);

    if (maps.count (wanted) != 0)
    {
        defaultName = wanted;
        return;
    }

    if (! maps.empty())
        defaultName = maps.begin()->first;

    // A default whose file could not be read (damaged, or cut short) is still the user's
    // choice: another map stands in for this run only, and the choice stays stored.
    if (unreadableNames.count (wanted) != 0)
    {
        defaultKept = true;
        juce::Logger::writeToLog ("The default control map " + wanted + " could not be read: "
                                  + (defaultName ? "\"" + *defaultName + "\" is used" : juce::String ("no map is used"))
                                  + " for this run, and " + wanted + " stays the default: " + configurationFile);
    }
}

// The reason stays empty when the file does not exist, which lets loadAll tell a first run from a
// damaged file.
juce::String ControlMapRepository::readConfiguration (juce::PropertySet& properties) const
{
    juce::String why;
    auto document = os::readOwnXmlFile (dataFolder(), pathFor (configurationFileName), os::ownFileLimits::controlConfiguration, why);

    if (document != nullptr)
        os::readPropertiesXml (*document, properties, os::ownFileLimits::settingEntries, why);

    return why;
}

ControlMap* ControlMapRepository::getMap (const juce::String& name)
{
    Lock l (lock);
    auto it = maps.find (name);
    return it != maps.end() ? it->second.get() : emptyDefaultMap.get();
}

bool ControlMapRepository::contains (const juce::String& name) const
{
    Lock l (lock);
    return maps.count (name) != 0;
}

int ControlMapRepository::getConfigurationCount() const
{
    Lock l (lock);
    return (int) maps.size();
}

juce::StringArray ControlMapRepository::getConfigurationNames() const
{
    Lock l (lock);
    juce::StringArray names;

    for (auto& entry : maps)
        names.add (entry.first);

    return names;
}

juce::String ControlMapRepository::getNameById (int id) const
{
    Lock l (lock);

    for (auto& [name, map] : maps)
        if (map->getId() == id)
            return name;

    return {};
}

std::set<int> ControlMapRepository::getUsedIds() const
{
    Lock l (lock);
    auto ids = reservedIds;

    for (auto& entry : maps)
        ids.insert (entry.second->getId());

    return ids;
}

int ControlMapRepository::reserveNewId()
{
    Lock l (lock);
    const auto used = getUsedIds();
    int id = 0;

    // With ids 0 and 2 stored and 1 reserved, the answer is 3. Reserving it keeps a second caller
    // from getting the same id before the first has stored its map.
    while (used.count (id) != 0)
        ++id;

    reservedIds.insert (id);
    return id;
}

// Both refusals release the map's id before throwing, so an id from reserveNewId is not lost when
// the name is turned down.
void ControlMapRepository::addConfiguration (const juce::String& name, const ControlMap& map)
{
    Lock l (lock);

    if (! isValidName (name))
    {
        reservedIds.erase (map.getId());
        throw ControlMapInvalidName();
    }

    if (maps.count (name) != 0 || unreadableNames.count (name) != 0)
    {
        reservedIds.erase (map.getId());
        throw ControlMapAlreadyExists();
    }

    auto stored = std::make_unique<ControlMap> (map);
    stored->setName (name);
    maps.emplace (name, std::move (stored));
    // The reservation can go now: the stored map carries the id, so getUsedIds still reports it.
    reservedIds.erase (map.getId());
}

void ControlMapRepository::add (ControlMap& map)
{
    Lock l (lock);
    map.setId (reserveNewId());
    addConfiguration (map.getName(), map);
}

// There is no rollback: pairs stored before a refusal stay stored when the exception leaves.
void ControlMapRepository::addAll (const std::vector<std::pair<juce::String, ControlMap>>& newMaps)
{
    Lock l (lock);

    for (auto& [name, map] : newMaps)
        addConfiguration (name, map);
}

void ControlMapRepository::saveConfiguration (const juce::String& name, const ControlMap& map)
{
    Lock l (lock);
    auto it = maps.find (name);

    if (it == maps.end())
        throw ControlMapNotFound ("could not save configuration, does not exists");

    *it->second = map;
    // Restores the table's key as the map's name, whatever name the source had.
    it->second->setName (name);
    reservedIds.erase (map.getId());
}

void ControlMapRepository::removeConfiguration (const juce::String& name)
{
    Lock l (lock);
    auto it = maps.find (name);

    if (it == maps.end())
        throw ControlMapNotFound ("could not remove configuration, does not exists");

    // The file is deleted only in writeAll. The name is copied here because erasing the entry
    // destroys the key.
    pendingDeletions.push_back (it->first);

    if (defaultName == name)
    {
        // Done before the erase, while the iterator is still valid. With a, b and c stored,
        // removing default b selects c and removing default c selects a; a sole map wraps round to
        // itself, which leaves no default.
        auto next = std::next (it);

        if (next == maps.end())
            next = maps.begin();

        defaultName = next != it ? std::optional<juce::String> (next->first) : std::nullopt;
    }

    maps.erase (it);
}

// Unlike getMap, this answers null rather than the shared empty map, so callers must check.
ControlMap* ControlMapRepository::getDefaultMap()
{
    Lock l (lock);

    if (! defaultName)
        return nullptr;

    auto it = maps.find (*defaultName);
    return it != maps.end() ? it->second.get() : nullptr;
}

void ControlMapRepository::setDefaultConfiguration (const juce::String& name)
{
    Lock l (lock);

    if (maps.count (name) != 0)
    {
        defaultName = name;
        // Set only for a stored name; it lets writeAll replace a default that was being kept.
        defaultChosen = true;
    }
}

void ControlMapRepository::writeAll()
{
    Lock l (lock);

    if (! folderSet)
        return;

    // Deletions run before the writes: a name removed and then added again loses its old file here
    // and gets a new one below.
    for (const auto& name : pendingDeletions)
        os::removeOwnFile (dataFolder(), pathFor (name + mapFileExtension));

    // A failed write is reported and the loop goes on, so one bad file does not keep the others
    // from being saved.
    for (auto& [name, map] : maps)
        if (const auto saved = map->save (dataFolder(), pathFor (name + mapFileExtension)); ! saved)
            reportWriteFailure ("Could not write the control map file", fileFor (name), saved.error);

    // Only a choice the user made changes what is stored: a default that stood in for one
    // that could not be read, or for a configuration file that could not be read, does not.
    if (! defaultChosen && (defaultKept || configurationKept))
        return;

    // Whatever else the file holds stays.
    juce::PropertySet properties (false);
    readConfiguration (properties);

    // With no default map the entry just read is written back unchanged. If it names a map that is
    // gone, the next load falls back to the first one.
    if (getDefaultMap() != nullptr)
        properties.setValue (defaultKey, *defaultName);

    if (const auto saved = os::replaceOwnFile (dataFolder(), pathFor (configurationFileName), os::writePropertiesXml (properties)); ! saved)
        reportWriteFailure ("Could not write the control map configuration", folder.getChildFile (configurationFileName), saved.error);
}

} // namespace vornix
