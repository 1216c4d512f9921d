/*
 * Routes controller events into the current map and keeps the smoother matched to that map.
 * Audio-thread calls either dispatch a value or queue a learn request, and
 * processAssignmentRequests later turns the queued requests into assignments. The last control and
 * type remember which controller the learn target is bound to, which decides whether a bound goes
 * to the map or to the pending values. The current map is a plain pointer to a map obtained from
 * the repository; makeCurrent is the one place that changes it, and all managers are listed so
 * that a removal can reach each of them.
 */
#include "ControlManager.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vornix {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;
using TryLock = std::unique_lock<std::recursive_mutex>;

/** Every control manager of the process, guarded by the manager lock. */
std::vector<ControlManager*>& allManagers()
{
    static std::vector<ControlManager*> managers;
    return managers;
}

} // namespace

std::recursive_mutex& ControlManager::getLock() noexcept
{
    // Re-entrant because public methods call one another with it held: setCurrentMapById calls
    // selectMapByName, which calls makeCurrent, and each locks again.
    static std::recursive_mutex managerLock;
    return managerLock;
}

ControlManager::ControlManager (MidiNRPNListener* listener)
    : MidiNRPNHandler (listener),
      repository (ControlMapRepositoryHolder::getInstance())
{
    Lock lock (getLock());
    // From here on another manager's removeCurrentMap can reach this one and switch its map.
    allManagers().push_back (this);
}

ControlManager::~ControlManager()
{
    Lock lock (getLock());
    auto& managers = allManagers();
    // Leaves the list under the lock, so a removeCurrentMap in another manager cannot walk onto a
    // destroyed one.
    managers.erase (std::remove (managers.begin(), managers.end(), this), managers.end());
}

//==============================================================================
void ControlManager::learnFromMidiControl (int type, int control, float value) noexcept
{
    TryLock lock (getLock(), std::try_to_lock);

    if (! lock.owns_lock() || currentMap == nullptr)
        return;

    // A moving knob sends many messages. Remembering the last control lets only the first through:
    // twenty messages from controller 7 queue one request. The assignment itself is made later, in
    // processAssignmentRequests.
    if (learnActive.load (std::memory_order_relaxed) && learnTarget >= 0
        && ! currentMap->isAssignedTo (type, control, learnTarget) && control != lastControl)
    {
        currentMap->requestAssignment (type, control, learnTarget, value);
        lastControl = control;
        lastType = type;
    }
}

void ControlManager::dispatchControl (int type, int control, float value) noexcept
{
    TryLock lock (getLock(), std::try_to_lock);

    // The map takes its own lock inside this call, which follows the order manager lock, then map
    // lock.
    if (lock.owns_lock() && currentMap != nullptr)
        currentMap->dispatchControl (&smoother, type, control, value);
}

void ControlManager::stepSmoothedValues (ControlMapHandler* handler) noexcept
{
    TryLock lock (getLock(), std::try_to_lock);

    if (lock.owns_lock() && currentMap != nullptr)
        smoother.step (handler);
}

//==============================================================================
void ControlManager::setLearnTarget (int parameter)
{
    Lock lock (getLock());

    if (currentMap == nullptr)
        return;

    learnTarget = parameter;
    // For a parameter without a controller this gives -1 and no type, so the first controller
    // moved can be learnt and the bound setters write the pending values.
    lastControl = currentMap->getAssignedControl (parameter);
    lastType = currentMap->getAssignedType (parameter);
}

int ControlManager::getLearnTarget() const
{
    Lock lock (getLock());
    return learnTarget;
}

void ControlManager::learnAssignment (int type, int control, int parameter)
{
    Lock lock (getLock());

    if (currentMap == nullptr)
        return;

    // The map drops the parameter's former controller itself, so no removal is needed first.
    currentMap->assign (type, control, parameter);
    lastControl = control;
    lastType = type;
    smoother.addParameter (parameter);
}

void ControlManager::removeAssignment (int parameter)
{
    Lock lock (getLock());

    if (currentMap == nullptr)
        return;

    currentMap->removeParameter (parameter);
    // Forgetting the controller lets the same knob be learnt again at once and sends later bounds
    // to the pending values.
    lastControl = -1;
    lastType = ControlMap::none;
    smoother.removeParameter (parameter);
}

int ControlManager::getAssignedControl (int parameter) const
{
    Lock lock (getLock());
    return currentMap != nullptr ? currentMap->getAssignedControl (parameter) : -1;
}

int ControlManager::getAssignedType (int parameter) const
{
    Lock lock (getLock());
    return currentMap != nullptr ? currentMap->getAssignedType (parameter) : (int) ControlMap::none;
}

void ControlManager::setAssignmentMin (float value)
{
    Lock lock (getLock());

    if (currentMap == nullptr || ! std::isfinite (value))
        return;

    // A remembered controller means that the bound belongs to a row of the map; otherwise it is
    // kept as pending.
    if (lastType != ControlMap::none && lastControl >= 0)
        currentMap->setAssignmentMin (lastType, lastControl, learnTarget, value);
    else
        pendingMin = value;
}

void ControlManager::setAssignmentMax (float value)
{
    Lock lock (getLock());

    if (currentMap == nullptr || ! std::isfinite (value))
        return;

    if (lastType != ControlMap::none && lastControl >= 0)
        currentMap->setAssignmentMax (lastType, lastControl, learnTarget, value);
    else
        pendingMax = value;
}

float ControlManager::getLearnMin() const
{
    Lock lock (getLock());

    // The target must be checked too: the map takes a negative parameter to mean the first row of
    // the controller and would answer with another parameter's bound.
    if (currentMap != nullptr && lastType != ControlMap::none && lastControl >= 0 && learnTarget >= 0)
        return currentMap->getAssignmentMin (lastType, lastControl, learnTarget);

    return pendingMin;
}

float ControlManager::getLearnMax() const
{
    Lock lock (getLock());

    if (currentMap != nullptr && lastType != ControlMap::none && lastControl >= 0 && learnTarget >= 0)
        return currentMap->getAssignmentMax (lastType, lastControl, learnTarget);

    return pendingMax;
}

void ControlManager::processAssignmentRequests()
{
    Lock lock (getLock());

    // The smoother goes along so that each newly assigned parameter is added to it and receives
    // the value that came with its request.
    if (currentMap != nullptr)
        currentMap->processAssignments (&smoother);
}

//==============================================================================
void ControlManager::makeCurrent (ControlMap* map)
{
    Lock lock (getLock());
    currentMap = map;
    // Pointer and smoother change under one lock, so stepSmoothedValues cannot step values that
    // belong to the former map. The map may be null, as after the last configuration is removed.
    smoother.rebuild (currentMap);
}

void ControlManager::selectMapByName (const juce::String& name)
{
    Lock lock (getLock());
    makeCurrent (repository->getMap (name));
}

void ControlManager::setCurrentMapById (int id)
{
    Lock lock (getLock());
    selectMapByName (repository->getNameById (id));
}

void ControlManager::createMap (const juce::String& name)
{
    Lock lock (getLock());
    // Reserved before the name is looked up, so an id is used up even when the configuration
    // exists; that one keeps its own id.
    const int id = repository->reserveNewId();

    if (! repository->contains (name))
        repository->addConfiguration (name, ControlMap (id, name));

    // Reached only if storing did not throw, so after a refused name the former map is still
    // current.
    makeCurrent (repository->getMap (name));
    currentMap->clearAssignments();
}

void ControlManager::saveCurrentMapAs (const juce::String& name)
{
    Lock lock (getLock());
    // The copy takes everything from the current map, so id and name have to be replaced before it
    // is stored.
    ControlMap copy (currentMap != nullptr ? *currentMap : *repository->getMap ({}));
    copy.setId (repository->reserveNewId());
    copy.setName (name);
    repository->addConfiguration (name, copy);
    // Fetches the stored map again because the local copy ends with this method and must not
    // become current.
    makeCurrent (repository->getMap (name));
}

void ControlManager::removeCurrentMap()
{
    Lock lock (getLock());

    if (currentMap == nullptr)
        return;

    // Kept apart because the loop below overwrites currentMap when it reaches this manager. After
    // the removal the pointer serves only for comparing addresses.
    ControlMap* removed = currentMap;

    // The repository throws before it changes anything when the map is not stored.
    repository->removeConfiguration (removed->getName());

    // Asked for after the removal, so that the answer reflects what is still stored.
    ControlMap* replacement = repository->getDefaultMap();

    // The manager lock is held from before the removal until the last manager has switched. Audio
    // threads that try it meanwhile drop their event and so do not use the removed map.
    for (auto* manager : allManagers())
        if (manager->currentMap == removed)
            manager->makeCurrent (replacement);
}

void ControlManager::saveCurrentMap()
{
    Lock lock (getLock());

    // The lookup goes by name, so a current map whose name is not in the repository is left
    // unsaved without an error.
    if (currentMap != nullptr && repository->contains (currentMap->getName()))
        repository->saveConfiguration (currentMap->getName(), *currentMap);
}

void ControlManager::makeCurrentMapDefault()
{
    Lock lock (getLock());

    if (currentMap != nullptr)
        repository->setDefaultConfiguration (currentMap->getName());
}

//==============================================================================
ControlMap* ControlManager::getCurrentMap() const
{
    Lock lock (getLock());
    return currentMap;
}

int ControlManager::getCurrentMapId() const
{
    Lock lock (getLock());
    return currentMap != nullptr ? currentMap->getId() : -1;
}

ControlMap* ControlManager::getDefaultMap() const
{
    return repository->getDefaultMap();
}

ControlMap* ControlManager::getMapByName (const juce::String& name) const
{
    return repository->getMap (name);
}

int ControlManager::getConfigurationCount() const
{
    return repository->getConfigurationCount();
}

juce::StringArray ControlManager::getConfigurationNames() const
{
    return repository->getConfigurationNames();
}

bool ControlManager::isCurrentMap (const ControlMap* map) const
{
    Lock lock (getLock());
    // Compares ids and not addresses, so a copy that kept its id counts as the same map.
    return map != nullptr && currentMap != nullptr && currentMap->getId() == map->getId();
}

bool ControlManager::isDefaultMap (const ControlMap* map) const
{
    auto* defaultMap = repository->getDefaultMap();
    return map != nullptr && defaultMap != nullptr && defaultMap->getId() == map->getId();
}

bool ControlManager::isCurrentMapStored() const
{
    Lock lock (getLock());
    return currentMap != nullptr && repository->contains (currentMap->getName());
}

} // namespace vornix
