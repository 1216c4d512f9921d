#include "ControlMapRepository.h"

#include <juce_data_structures/juce_data_structures.h>

namespace vornix {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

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

std::unique_ptr<juce::PropertiesFile> openConfigurationFile (const juce::File& folder)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    return std::make_unique<juce::PropertiesFile> (folder.getChildFile (ControlMapRepository::configurationFileName), options);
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
    return folder.getChildFile (name + ".xml");
}

bool ControlMapRepository::isValidName (const juce::String& name) const
{
    if (name.isEmpty() || name.length() > maxNameLength || name.startsWithChar ('.') || hasForbiddenCharacter (name))
        return false;

    Lock l (lock);
    return folder == juce::File() || fileFor (name).getParentDirectory() == folder;
}

void ControlMapRepository::loadAll()
{
    Lock l (lock);
    maps.clear();
    defaultName.reset();
    unreadableNames.clear();

    for (auto& file : folder.findChildFiles (juce::File::findFiles, false, mapFilePattern))
    {
        if (file.getFileExtension() != ".xml")
            continue;

        const auto name = file.getFileNameWithoutExtension();

        if (! isValidName (name))
        {
            juce::Logger::writeToLog ("Control map file skipped, its name cannot name a configuration: " + file.getFullPathName());
            continue;
        }

        ControlMap map (-1, juce::String());

        if (! map.load (file))
        {
            juce::Logger::writeToLog ("Control map file skipped, it cannot be read as a map: " + file.getFullPathName());
            unreadableNames.insert (name);
            continue;
        }

        if (getUsedIds().count (map.getId()) != 0)
            map.setId (reserveNewId());

        map.setName (name);
        addConfiguration (name, map);
    }

    auto properties = openConfigurationFile (folder);
    const auto wanted = properties->getValue (defaultKey);

    if (maps.count (wanted) != 0)
        defaultName = wanted;
    else if (! maps.empty())
        defaultName = maps.begin()->first;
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

    while (used.count (id) != 0)
        ++id;

    reservedIds.insert (id);
    return id;
}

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
    reservedIds.erase (map.getId());
}

void ControlMapRepository::add (ControlMap& map)
{
    Lock l (lock);
    map.setId (reserveNewId());
    addConfiguration (map.getName(), map);
}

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
    it->second->setName (name);
    reservedIds.erase (map.getId());
}

void ControlMapRepository::removeConfiguration (const juce::String& name)
{
    Lock l (lock);
    auto it = maps.find (name);

    if (it == maps.end())
        throw ControlMapNotFound ("could not remove configuration, does not exists");

    pendingDeletions.push_back (fileFor (it->first));

    if (defaultName == name)
    {
        auto next = std::next (it);

        if (next == maps.end())
            next = maps.begin();

        defaultName = next != it ? std::optional<juce::String> (next->first) : std::nullopt;
    }

    maps.erase (it);
}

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
        defaultName = name;
}

void ControlMapRepository::writeAll()
{
    Lock l (lock);

    if (! folderSet)
        return;

    for (auto& file : pendingDeletions)
        if (file.existsAsFile())
            file.deleteFile();

    for (auto& [name, map] : maps)
        if (! map->save (fileFor (name)))
            juce::Logger::writeToLog ("Control map file could not be written: " + fileFor (name).getFullPathName());

    auto properties = openConfigurationFile (folder);

    if (getDefaultMap() != nullptr)
        properties->setValue (defaultKey, *defaultName);

    properties->save();
}

} // namespace vornix
