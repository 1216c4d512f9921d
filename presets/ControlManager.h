#pragma once

#include "ControlMapRepository.h"
#include "MidiNRPNHandler.h"
#include "ParameterSmoother.h"

#include <atomic>
#include <mutex>

namespace vornix {

/**
    One plug-in instance's link between its MIDI input and its current control map: MIDI
    learn, the choice and editing of configurations, and the smoothed parameter values that
    controllers drive. Its base decodes parameter-number messages.

    Threads: dispatchControl, learnFromMidiControl and stepSmoothedValues run on the audio
    thread and only try the manager lock (and the map lock), dropping the event when either
    is busy; they neither wait nor allocate. Everything else runs on the user-interface
    thread and takes the manager lock, which is one re-entrant lock shared by every control
    manager of the process. Lock order: manager lock, repository lock, map lock.

    Removing a configuration switches every manager that had it current to the default
    configuration under the manager lock, so no audio thread ever meets a removed map.
*/
class ControlManager : public MidiNRPNHandler
{
public:
    explicit ControlManager (MidiNRPNListener* listener);
    virtual ~ControlManager();

    ControlManager (const ControlManager&) = delete;
    ControlManager& operator= (const ControlManager&) = delete;

    /** The process-wide re-entrant manager lock. */
    static std::recursive_mutex& getLock() noexcept;

    /** MIDI learn is on. The editor's instrument interface sets and clears it; the plug-in
        reads it to decide whether to call learnFromMidiControl. */
    std::atomic<bool> learnActive { false };

    //==============================================================================
    // Audio thread

    /** While learning a target parameter, queues one learn request for a controller that
        is not yet the target's and differs from the last one learnt. */
    void learnFromMidiControl (int type, int control, float value) noexcept;

    /** Passes a controller value (0..1) through the current map into the smoother. */
    void dispatchControl (int type, int control, float value) noexcept;

    /** One smoothing step, written through the handler as plain parameter changes. */
    void stepSmoothedValues (ControlMapHandler* handler) noexcept;

    //==============================================================================
    // MIDI learn (user-interface thread)

    /** With a current map: learn for this parameter, starting from its present controller. */
    void setLearnTarget (int parameter);
    int getLearnTarget() const;

    /** Assigns the controller to the parameter in the current map (range 0..1). */
    void learnAssignment (int type, int control, int parameter);
    /** Removes the parameter's assignment from the current map. */
    void removeAssignment (int parameter);

    /** -1 without a current map or assignment. */
    int getAssignedControl (int parameter) const;
    /** 0 without a current map or assignment. */
    int getAssignedType (int parameter) const;

    /** Sets a bound of the learn target's assignment, or the pending bound while the
        target has none; values that are not finite are ignored. Pending bounds are only
        shown; learnt assignments start at 0..1. */
    void setAssignmentMin (float value);
    void setAssignmentMax (float value);
    float getLearnMin() const;
    float getLearnMax() const;

    /** Editor idle: turns the current map's learn requests into assignments. */
    void processAssignmentRequests();

    //==============================================================================
    // Configurations (user-interface thread)

    /** Makes the stored map of that name current, or the empty default map when the name
        is not stored. */
    void selectMapByName (const juce::String& name);
    /** As selectMapByName for the name of the map with that id. */
    void setCurrentMapById (int id);
    /** Makes the configuration of that name current and empties it, storing a new one when
        the name is not stored.
        @throws ControlMapInvalidName, ControlMapAlreadyExists (see ControlMapRepository) */
    void createMap (const juce::String& name);
    /** Stores a copy of the current map under a new name and id and makes it current.
        @throws ControlMapInvalidName, ControlMapAlreadyExists; the current map stays. */
    void saveCurrentMapAs (const juce::String& name);
    /** Removes the current configuration; the default configuration becomes current for
        this and every other manager that used it (no map when none is left).
        @throws ControlMapNotFound when the current map is not stored; nothing changes. */
    void removeCurrentMap();
    /** Confirms the current map in the repository (files are written when it goes). */
    void saveCurrentMap();
    void makeCurrentMapDefault();

    /** The current map, or null. Valid on the user-interface thread until a configuration
        is removed. */
    ControlMap* getCurrentMap() const;
    /** The current map's id, -1 without one. */
    int getCurrentMapId() const;
    ControlMap* getDefaultMap() const;
    ControlMap* getMapByName (const juce::String& name) const;
    int getConfigurationCount() const;
    juce::StringArray getConfigurationNames() const;
    /** True when there is a current map with map's id. */
    bool isCurrentMap (const ControlMap* map) const;
    /** True when there is a default map with map's id. */
    bool isDefaultMap (const ControlMap* map) const;
    /** True when the repository holds a map of the current map's name. */
    bool isCurrentMapStored() const;

    /** The smoothed values, for inspection under the manager lock. */
    const ParameterSmoother& getSmoother() const noexcept { return smoother; }

private:
    void makeCurrent (ControlMap* map);

    ControlMapRepositoryHolder::Reference repository;
    int learnTarget = -1;
    int lastControl = -1;
    int lastType = ControlMap::none;
    float pendingMin = 0.0f;
    float pendingMax = 1.0f;
    ControlMap* currentMap = nullptr;
    ParameterSmoother smoother;
};

} // namespace vornix
