#pragma once

#include <EventList.h>
#include <ParameterChangeTransfer.h>
#include <ParameterChanges.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class AAX_CEffectParameters;

namespace Quarvel {

/**
    The VST 3 host context of one plug-in instance: it creates the processor and its edit
    controller, initialises and connects them, sets up the buses and processing, renders each
    block, carries parameter changes between the AAX host, the processor and the controller,
    and answers the plug-in's component-handler calls.

    Parameters: the adapter names a plug-in parameter by its index (the AAX parameter "0" is
    the plug-in's first parameter); the loader maps indexes to the plug-in's own ids.

    Processing is set up for blocks of at most kMaxBlock samples: a longer block of the host is
    rendered in slices of that length, its events and parameter points each in its slice.

    Threads: construction, setup and destruction on the thread that makes the parameters
    object; the block's events, parameter points, buffers and process call on the render
    thread, which allocates, locks and logs nothing there (unless the log is configured);
    the controller hears every change on the user-interface thread, at the 50 ms timer that
    the host's run loop carries. Changes reach the processor and the controller through
    lock-free queues that any thread may fill.
*/
class CVST3Loader : public Steinberg::Vst::IHostApplication,
                    public Steinberg::Vst::IComponentHandler,
                    public Steinberg::Vst::IUnitHandler,
                    public Steinberg::Linux::ITimerHandler
{
public:
    /** The longest slice of a block that the plug-in is given. */
    static constexpr Steinberg::int32 kMaxBlock = 256;

    /** The period of the timer that brings the controller its changes. */
    static constexpr Steinberg::uint64 kTimerMilliseconds = 50;

    /**
        Creates the processor of the class and its controller, and runs Init.

        @param owner    the parameters object that mirrors the plug-in's parameters (may be
                        null)
        @param runLoop  the host's run loop, which carries the timer (may be null: no timer)
    */
    CVST3Loader (Steinberg::IPluginFactory* factory, const Steinberg::TUID classID, AAX_CEffectParameters* owner,
                 Steinberg::Linux::IRunLoop* runLoop);

    /** Stops processing, disconnects and terminates the plug-in and releases it. */
    virtual ~CVST3Loader();

    CVST3Loader (const CVST3Loader&) = delete;
    CVST3Loader& operator= (const CVST3Loader&) = delete;

    /** Initialises and connects component and controller, and prepares buses, queues and
        tables. @returns false when the plug-in has no component or does not initialise */
    bool Init();

    /** Sets up processing at the host's sample rate and activates the component. */
    bool setupProcessing();

    //==============================================================================
    // The render thread

    /** The time information that the next block's process calls get. */
    Steinberg::Vst::ProcessContext& processContext() noexcept { return context; }

    /** The events of the next block (null without an event input bus), at block offsets. */
    Steinberg::Vst::EventList* inputEvents() noexcept { return blockEvents.get(); }

    /** The parameter points of the next block, at block offsets. */
    Steinberg::Vst::ParameterChanges& inputParameterChanges() noexcept { return *blockChanges; }

    /** Lends the host's channel buffers of the next block: 2 inputs and 34 outputs at most;
        channels beyond them get buffers of the loader's own. */
    void setBusBuffers (float* const* inputs, float* const* outputs) noexcept;

    /** Renders the block of that many samples, in slices of at most kMaxBlock. */
    void process (Steinberg::int32 numSamples) noexcept;

    //==============================================================================
    // Parameters

    Steinberg::Vst::IEditController* controller() const noexcept { return editController; }
    Steinberg::Vst::IComponent* component() const noexcept { return processorComponent; }

    /** The plug-in's id of the parameter at that index. @returns false for no such index */
    bool parameterID (Steinberg::int32 index, Steinberg::Vst::ParamID& id) const noexcept;

    /** The index of the parameter with that id. @returns false for no such id */
    bool parameterIndex (Steinberg::Vst::ParamID id, Steinberg::int32& index) const noexcept;

    /** Queues a change for the processor (at the offset of the next block) and for the
        controller. Any thread. */
    void queueChange (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value, Steinberg::int32 sampleOffset) noexcept;

    /** Queues a change for the controller only. Any thread. */
    void queueControllerChange (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) noexcept;

    //==============================================================================
    // MIDI

    /** The parameter that the plug-in maps to a controller (0 to 127, kAfterTouch,
        kPitchBend) on a channel, or kNoParamId. */
    Steinberg::Vst::ParamID midiControllerParameter (int channel, int controller) const noexcept;

    /** True when the plug-in maps controllers on that channel at all. */
    bool hasMidiMapping (int channel) const noexcept;

    /** The program-change parameter of a channel, or kNoParamId. */
    Steinberg::Vst::ParamID programChangeParameter (int channel) const noexcept;

    /** The step count of the channel's program-change parameter (0 without one). */
    Steinberg::int32 programChangeSteps (int channel) const noexcept;

    //==============================================================================
    // The plug-in's calls

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID iid, void** obj) override;

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API notifyUnitSelection (Steinberg::Vst::UnitID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API notifyProgramListChange (Steinberg::Vst::ProgramListID, Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }

    /** Gives the controller every change queued for it. */
    void PLUGIN_API onTimer() override;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    /** The channel buffers of one bus as the plug-in gets them. */
    struct Bus
    {
        bool active = false;
        /** Where the bus's channels start among the host's channels. */
        int firstHostChannel = 0;
        std::vector<float*> channels;
        /** A buffer of the loader's own for each channel, used when the host has none for
            it. */
        std::vector<std::vector<float>> scratch;
    };

    void setupBusesAndEventLists();
    void setupBuses (Steinberg::Vst::BusDirection direction, std::vector<Bus>& buses, std::vector<Steinberg::Vst::AudioBusBuffers>& buffers,
                     Steinberg::uint64& activeMask, int hostChannels);
    void buildParameterTables();
    void buildMidiMappingTables();

    void processSlice (Steinberg::int32 start, Steinberg::int32 length, Steinberg::int32 blockLength) noexcept;
    void lendSlice (std::vector<Bus>& buses, std::vector<Steinberg::Vst::AudioBusBuffers>& buffers, float* const* hostChannels,
                    int hostChannelCount, Steinberg::int32 start, bool input) noexcept;

    AAX_CEffectParameters* const owner;
    Steinberg::Linux::IRunLoop* const runLoop;

    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IComponent* processorComponent = nullptr;
    Steinberg::Vst::IEditController* editController = nullptr;
    Steinberg::Vst::IUnitInfo* unitInfo = nullptr;
    Steinberg::Vst::IMidiMapping* midiMapping = nullptr;

    bool componentInitialized = false;
    bool controllerInitialized = false;
    bool connected = false;
    bool processingStarted = false;
    bool timerRunning = false;

    Steinberg::Vst::ProcessData data;
    Steinberg::Vst::ProcessContext context {};
    std::vector<Steinberg::Vst::AudioBusBuffers> inputBuffers, outputBuffers;
    std::vector<Bus> inputBuses, outputBuses;
    Steinberg::uint64 activeInputs = 0, activeOutputs = 0;
    float* const* hostInputs = nullptr;
    float* const* hostOutputs = nullptr;

    /** The block's events and points as translated, and the slice's as the plug-in gets
        them. */
    Steinberg::IPtr<Steinberg::Vst::EventList> blockEvents, sliceEvents, outputEvents;
    Steinberg::IPtr<Steinberg::Vst::ParameterChanges> blockChanges, sliceChanges, outputChanges;

    std::unique_ptr<Steinberg::Vst::ParameterChangeTransfer> processorQueue, controllerQueue, processorOutputQueue;

    std::vector<Steinberg::Vst::ParamID> parameterIDs;
    std::unordered_map<Steinberg::Vst::ParamID, Steinberg::int32> parameterIndexes;

    using MidiMappingTable = std::array<Steinberg::Vst::ParamID, Steinberg::Vst::kCountCtrlNumber>;
    std::unique_ptr<std::array<MidiMappingTable, 16>> midiMappingTables;
    std::array<Steinberg::Vst::ParamID, 16> programChangeParameters;
    std::array<Steinberg::int32, 16> programChangeStepCounts {};
};

} // namespace Quarvel
