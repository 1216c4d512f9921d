/*
 * Hosts one VST 3 plug-in between an AAX parameters object and a render callback. Construction
 * creates the processor and controller and runs Init, which builds the parameter tables, queues,
 * buses and timer; setupProcessing must follow before blocks are rendered. For each block the
 * caller fills the context, events and parameter points and lends its buffers, then process cuts
 * all of that into slices for the plug-in. Parameter changes travel through three queues: one is
 * drained by process, the other two by onTimer, so the controller is not called from the rendering
 * code.
 */
#include "CVST3Loader.h"

#include "AlgorithmContext.h"
#include "Log.h"
#include "LogSourcePosition.h"

#include <HostClasses.h>

#include <AAX_CEffectParameters.h>
#include <AAX_IController.h>

#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <cstdio>

namespace Quarvel {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

/** Queues are sized well beyond what a burst of host, editor and MIDI changes between two
    blocks or two timer calls brings. */
constexpr size_t kMinimumQueueRoom = 4096;

/** Releases an interface and forgets it. */
template <typename Interface>
void releaseInterface (Interface*& pointer)
{
    // Clearing the pointer after the release lets a second call on the same pointer do nothing.
    if (pointer != nullptr)
        pointer->release();
    pointer = nullptr;
}

/** The AAX id of a parameter index. */
struct IndexText
{
    // The longest int32, -2147483648, takes 11 characters and a terminator, so 16 bytes hold any
    // index.
    explicit IndexText (int32 index) { std::snprintf (text, sizeof (text), "%d", index); }
    char text[16];
};

/** The slice of a block that an offset falls in, an offset outside the block counting as
    its nearest end. */
int32 clampedOffset (int32 offset, int32 blockLength) noexcept
{
    // In a block of 64, offset -3 becomes 0 and offset 80 becomes 63. The inner max keeps the
    // upper bound from falling below the lower one when the length is 0, which std::clamp does not
    // allow.
    return std::clamp (offset, 0, std::max (blockLength - 1, 0));
}

} // namespace

CVST3Loader::CVST3Loader (IPluginFactory* factory, const TUID classID, AAX_CEffectParameters* parameters, Linux::IRunLoop* hostRunLoop)
    : owner (parameters), runLoop (hostRunLoop),
      blockChanges (owned (new ParameterChanges())), sliceChanges (owned (new ParameterChanges())),
      outputChanges (owned (new ParameterChanges()))
{
    // The array has no initialiser in the class, and Init can return before the tables are built;
    // until then each channel must read as having no program-change parameter.
    programChangeParameters.fill (kNoParamId);

    if (factory != nullptr && factory->createInstance (classID, IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) != kResultOk)
        processor = nullptr;

    // A plug-in may implement processor and controller in one object, so the processor is asked
    // first. Only when it has no IEditController is the separate class named by its component
    // created from the factory. Either way editController holds a reference of its own, which the
    // destructor releases.
    if (processor != nullptr && processor->queryInterface (IEditController::iid, reinterpret_cast<void**> (&editController)) != kResultOk)
    {
        editController = nullptr;
        IComponent* asComponent = nullptr;

        if (processor->queryInterface (IComponent::iid, reinterpret_cast<void**> (&asComponent)) == kResultOk && asComponent != nullptr)
        {
            TUID controllerClass {};
            if (asComponent->getControllerClassId (controllerClass) == kResultOk
                && factory->createInstance (controllerClass, IEditController::iid, reinterpret_cast<void**> (&editController)) != kResultOk)
                editController = nullptr;

            asComponent->release();
        }
    }

    context = {};
    Init();
}

// Takes down in reverse what Init and the later calls set up: processing stops before the
// component is deactivated, and the plug-in's objects are terminated before their last references
// go.
CVST3Loader::~CVST3Loader()
{
    if (processor != nullptr)
        processor->setProcessing (false);

    if (processorComponent != nullptr)
        processorComponent->setActive (false);

    // The timer goes before the controller is terminated and released, because onTimer calls the
    // controller through the raw pointer.
    if (timerRunning && runLoop != nullptr)
        runLoop->unregisterTimer (this);

    // Both sides are disconnected while they still exist, each from the peer it was given in Init.
    if (connected)
    {
        FUnknownPtr<IConnectionPoint> componentPoint (processorComponent);
        FUnknownPtr<IConnectionPoint> controllerPoint (editController);

        if (componentPoint && controllerPoint)
        {
            componentPoint->disconnect (controllerPoint);
            controllerPoint->disconnect (componentPoint);
        }
    }

    // The handler is this object, which is about to disappear, so the controller must drop its
    // pointer to it.
    if (editController != nullptr)
        editController->setComponentHandler (nullptr);

    // Stays false when component and controller are one object; that object is then terminated
    // once, through the component below.
    if (controllerInitialized)
        editController->terminate();

    if (componentInitialized && processorComponent != nullptr)
        processorComponent->terminate();

    releaseInterface (midiMapping);
    releaseInterface (unitInfo);
    releaseInterface (editController);
    releaseInterface (processorComponent);
    releaseInterface (processor);
}

tresult PLUGIN_API CVST3Loader::queryInterface (const TUID iid, void** obj)
{
    // IHostApplication is the base chosen for FUnknown, since several bases derive from it and a
    // plain cast would be ambiguous. The macro takes the reference and returns on a match. addRef
    // and release always answer 1, so references held by the plug-in do not keep the loader alive.
    QUERY_INTERFACE (iid, obj, FUnknown::iid, IHostApplication)
    QUERY_INTERFACE (iid, obj, IHostApplication::iid, IHostApplication)
    QUERY_INTERFACE (iid, obj, IComponentHandler::iid, IComponentHandler)
    QUERY_INTERFACE (iid, obj, IUnitHandler::iid, IUnitHandler)
    *obj = nullptr;
    return kNoInterface;
}

//==============================================================================
// Set-up

bool CVST3Loader::Init()
{
    // Processor and component are two interfaces of one object; the component side carries
    // initialisation, buses, state and activation.
    if (processor != nullptr && processor->queryInterface (IComponent::iid, reinterpret_cast<void**> (&processorComponent)) != kResultOk)
        processorComponent = nullptr;

    if (editController != nullptr)
    {
        if (editController->queryInterface (IUnitInfo::iid, reinterpret_cast<void**> (&unitInfo)) != kResultOk)
            unitInfo = nullptr;
        if (editController->queryInterface (IMidiMapping::iid, reinterpret_cast<void**> (&midiMapping)) != kResultOk)
            midiMapping = nullptr;
    }

    if (processorComponent == nullptr)
        return false;

    // Set before the call, so the destructor pairs initialize with terminate whatever the call
    // returns.
    componentInitialized = true;
    if (processorComponent->initialize (static_cast<IHostApplication*> (this)) != kResultOk)
        return false;

    if (editController != nullptr)
    {
        FUnknownPtr<IEditController> componentIsController (processorComponent);

        // A component that is also the controller has just been initialised above; initialising
        // the controller here would do it a second time.
        if (! componentIsController)
        {
            controllerInitialized = true;
            if (editController->initialize (static_cast<IHostApplication*> (this)) != kResultOk)
                return false;
        }

        editController->setComponentHandler (this);

        FUnknownPtr<IConnectionPoint> componentPoint (processorComponent);
        FUnknownPtr<IConnectionPoint> controllerPoint (editController);

        // Connection runs both ways, so that messages can pass in either direction, and needs both
        // sides to offer IConnectionPoint. The flag tells the destructor that there is something
        // to undo.
        if (componentPoint && controllerPoint)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
            connected = true;
        }

        MemoryStream stream;
        // Copies the processor's initial state to the controller, so that both start from the same
        // parameter values.
        if (processorComponent->getState (&stream) == kResultOk)
        {
            // Writing left the stream position at the end; without the rewind the controller would
            // read nothing.
            stream.seek (0, IBStream::kIBSeekSet, nullptr);
            editController->setComponentState (&stream);
        }
    }

    // The order matters: parameters can be counted only after initialize, and the queues made here
    // must exist before the timer is registered further down, as onTimer drains them.
    buildParameterTables();
    setupBusesAndEventLists();

    if (! timerRunning && runLoop != nullptr)
        timerRunning = runLoop->registerTimer (this, kTimerMilliseconds) == kResultOk;

    buildMidiMappingTables();
    return true;
}

// Builds the two-way map between index and id, the three queues, and the program-change lookup for
// each of the 16 MIDI channels. The lookup is worked out here so that rendering code reads plain
// arrays instead of querying the plug-in.
void CVST3Loader::buildParameterTables()
{
    const int32 count = editController != nullptr ? editController->getParameterCount() : 0;

    parameterIDs.clear();
    parameterIndexes.clear();
    std::vector<ParameterInfo> programChanges;

    for (int32 i = 0; i < count; ++i)
    {
        ParameterInfo info {};
        const ParamID id = editController->getParameterInfo (i, info) == kResultOk ? info.id : kNoParamId;
        // An index whose info cannot be read still gets an entry, kNoParamId, so that positions in
        // the vector stay equal to the plug-in's indexes.
        parameterIDs.push_back (id);

        if (id != kNoParamId)
            parameterIndexes.emplace (id, i);

        if (id != kNoParamId && (info.flags & ParameterInfo::kIsProgramChange) != 0)
            programChanges.push_back (info);
    }

    // Every point of a block may go to another parameter; the queues between threads hold
    // far more than a parameter count's worth.
    const auto room = std::max (kMinimumQueueRoom, 4 * static_cast<size_t> (std::max (count, 0)));
    // With 500 parameters the room is 4096, as 4 x 500 is less; with 2000 it is 8000.
    processorQueue = std::make_unique<ParameterChangeTransfer> (room);
    controllerQueue = std::make_unique<ParameterChangeTransfer> (room);
    processorOutputQueue = std::make_unique<ParameterChangeTransfer> (room);
    // Reserves the parameter queues ahead of rendering, where growing the lists would allocate.
    blockChanges->setMaxParameters (count);
    sliceChanges->setMaxParameters (count);
    outputChanges->setMaxParameters (count);

    programChangeParameters.fill (kNoParamId);
    programChangeStepCounts.fill (0);
    if (unitInfo == nullptr || programChanges.empty())
        return;

    // Goes from channel to unit to parameter: the plug-in names the unit that a channel of event
    // bus 0 plays, that unit must own a program list, and the first program-change parameter in
    // the same unit is taken. If channel 2 plays unit 5, the parameter's unitId must be 5. A
    // channel that fails a step keeps kNoParamId and 0 steps.
    for (int32 channel = 0; channel < 16; ++channel)
    {
        UnitID unit = kRootUnitId;
        if (unitInfo->getUnitByBus (kEvent, kInput, 0, channel, unit) != kResultOk)
            continue;

        for (int32 u = 0; u < unitInfo->getUnitCount(); ++u)
        {
            UnitInfo described {};
            if (unitInfo->getUnitInfo (u, described) != kResultOk || described.id != unit || described.programListId == kNoProgramListId)
                continue;

            for (const ParameterInfo& info : programChanges)
            {
                if (info.unitId == unit)
                {
                    programChangeParameters[static_cast<size_t> (channel)] = info.id;
                    programChangeStepCounts[static_cast<size_t> (channel)] = info.stepCount;
                    break;
                }
            }
        }
    }
}

// Runs from Init and again when the plug-in reports changed buses through restartComponent, so
// each part must cope with earlier contents.
void CVST3Loader::setupBusesAndEventLists()
{
    data.processContext = &context;

    setupBuses (kInput, inputBuses, inputBuffers, activeInputs, kInputChannels);
    setupBuses (kOutput, outputBuses, outputBuffers, activeOutputs, kOutputChannels);

    // setupBuses refills the vectors and may move their storage, so the counts and pointers in
    // data are taken afresh afterwards. An empty vector gives null.
    data.numInputs = static_cast<int32> (inputBuffers.size());
    data.inputs = inputBuffers.empty() ? nullptr : inputBuffers.data();
    data.numOutputs = static_cast<int32> (outputBuffers.size());
    data.outputs = outputBuffers.empty() ? nullptr : outputBuffers.data();

    const bool eventInput = processorComponent->getBusCount (kEvent, kInput) > 0;
    const bool eventOutput = processorComponent->getBusCount (kEvent, kOutput) > 0;

    // Lists that already exist are kept, and both are made or dropped together; processSlice
    // relies on this when it tests one and reads the other.
    if (eventInput && blockEvents == nullptr)
    {
        blockEvents = owned (new EventList());
        sliceEvents = owned (new EventList());
    }
    else if (! eventInput)
    {
        blockEvents = nullptr;
        sliceEvents = nullptr;
    }

    if (eventOutput && outputEvents == nullptr)
        outputEvents = owned (new EventList());
    else if (! eventOutput)
        outputEvents = nullptr;
}

// Recreates the buses of one direction and assigns host channels to the active ones in order. Two
// main output buses of 2 and 4 channels start at host channels 0 and 2.
void CVST3Loader::setupBuses (BusDirection direction, std::vector<Bus>& buses, std::vector<AudioBusBuffers>& buffers, uint64& activeMask,
                              int hostChannels)
{
    const int32 count = processorComponent->getBusCount (kAudio, direction);
    buses.assign (static_cast<size_t> (std::max (count, 0)), Bus {});
    buffers.assign (buses.size(), AudioBusBuffers {});
    activeMask = 0;
    int nextHostChannel = 0;

    for (int32 b = 0; b < count; ++b)
    {
        BusInfo info {};
        processorComponent->getBusInfo (kAudio, direction, b, info);
        Bus& bus = buses[static_cast<size_t> (b)];

        if (info.busType == kMain)
        {
            processorComponent->activateBus (kAudio, direction, b, true);
            bus.active = true;
            // Buses from 63 upwards share the top bit, because shifting a 64-bit value by 64 or
            // more is undefined.
            activeMask |= uint64 { 1 } << std::min (b, 63);
        }
        else if ((info.flags & BusInfo::kDefaultActive) != 0)
        {
            // Such a bus would be on by default, but it gets no host channels, so it is switched
            // off explicitly.
            processorComponent->activateBus (kAudio, direction, b, false);
        }

        // Every channel gets a buffer: the host's while it has channels left for an active
        // bus, otherwise one of the loader's own.
        const int channels = std::max (info.channelCount, 0);
        bus.channels.assign (static_cast<size_t> (channels), nullptr);
        // An inactive bus starts past the last host channel, so none of its channels can match a
        // host buffer.
        bus.firstHostChannel = bus.active ? nextHostChannel : hostChannels;
        bus.scratch.assign (static_cast<size_t> (channels), std::vector<float> (static_cast<size_t> (kMaxBlock), 0.0f));

        if (bus.active)
            nextHostChannel += channels;

        AudioBusBuffers& buffer = buffers[static_cast<size_t> (b)];
        buffer.numChannels = channels;
        buffer.silenceFlags = 0;
        // Points into the storage of bus.channels. lendSlice may overwrite the entries for each
        // slice, but the vector must not be resized without setting this pointer again.
        buffer.channelBuffers32 = bus.channels.empty() ? nullptr : bus.channels.data();
    }
}

// Asks the plug-in for the assignment of each controller on each of the 16 channels of bus 0, so
// that a later lookup is an array read. Without IMidiMapping the table stays null, which
// hasMidiMapping reports as false.
void CVST3Loader::buildMidiMappingTables()
{
    if (midiMapping == nullptr)
        return;

    if (midiMappingTables == nullptr)
        midiMappingTables = std::make_unique<std::array<MidiMappingTable, 16>>();

    for (int16 channel = 0; channel < 16; ++channel)
    {
        for (CtrlNumber controllerNumber = 0; controllerNumber < kCountCtrlNumber; ++controllerNumber)
        {
            ParamID id = kNoParamId;
            // A refused query may have written to id, so it is reset before being stored.
            if (midiMapping->getMidiControllerAssignment (0, channel, controllerNumber, id) != kResultOk)
                id = kNoParamId;

            (*midiMappingTables)[static_cast<size_t> (channel)][static_cast<size_t> (controllerNumber)] = id;
        }
    }
}

bool CVST3Loader::setupProcessing()
{
    if (processor == nullptr)
        return false;

    AAX_CSampleRate rate = 44100.0f;
    if (owner == nullptr || owner->Controller() == nullptr || owner->Controller()->GetSampleRate (&rate) != AAX_SUCCESS)
    {
        // Sets the fallback again, as a failed GetSampleRate may have changed the variable.
        rate = 44100.0f;
        Logger().Log ("warning", LogLevel::Notice, QUARVEL_SOURCE_POSITION ("CVST3Loader::setupProcessing"), " Setup hard-coded to 44100");
    }

    ProcessSetup setup {};
    setup.processMode = kRealtime;
    setup.symbolicSampleSize = kSample32;
    setup.maxSamplesPerBlock = kMaxBlock;
    setup.sampleRate = rate;

    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;

    // VST 3 wants setupProcessing called while the component is inactive, hence before setActive
    // below. The result returned is that of this call alone.
    const bool ok = processor->setupProcessing (setup) == kResultOk;

    if (processorComponent != nullptr)
        processorComponent->setActive (true);

    return ok;
}

//==============================================================================
// Processing

void CVST3Loader::setBusBuffers (float* const* inputs, float* const* outputs) noexcept
{
    // Only the pointers are kept; the arrays and their sample buffers must stay valid until
    // process has returned.
    hostInputs = inputs;
    hostOutputs = outputs;
}

// Points each channel of each bus at its memory for one slice, either the host's buffer or the
// bus's scratch buffer. It writes into vectors sized by setupBuses and so allocates nothing.
void CVST3Loader::lendSlice (std::vector<Bus>& buses, std::vector<AudioBusBuffers>& buffers, float* const* hostChannels,
                             int hostChannelCount, int32 start, bool input) noexcept
{
    for (size_t b = 0; b < buses.size(); ++b)
    {
        Bus& bus = buses[b];

        for (size_t c = 0; c < bus.channels.size(); ++c)
        {
            const int hostChannel = bus.firstHostChannel + static_cast<int> (c);
            float* lent = bus.active && hostChannels != nullptr && hostChannel < hostChannelCount ? hostChannels[hostChannel] : nullptr;

            if (lent != nullptr)
            {
                // Host buffers hold the whole block, so the slice begins start samples in: 256 for
                // the second slice. Scratch buffers hold kMaxBlock samples and are used from their
                // beginning for each slice.
                bus.channels[c] = lent + start;
                continue;
            }

            // An input that the host does not give is silence; an output it does not take
            // is written into the loader's own buffer and dropped.
            std::vector<float>& own = bus.scratch[c];
            // Cleared for each slice, since a plug-in may have used the buffer as working space
            // during the previous one.
            if (input)
                std::fill (own.begin(), own.end(), 0.0f);
            bus.channels[c] = own.data();
        }

        // One bit per channel, so all bits set marks an inactive input as silent throughout.
        // Outputs start at 0, and the plug-in sets the bits itself.
        buffers[b].silenceFlags = input && ! bus.active ? ~uint64 { 0 } : 0;
    }
}

void CVST3Loader::process (int32 numSamples) noexcept
{
    // Returns before the queue is drained, so changes waiting there are kept for the next block
    // that has samples.
    if (processor == nullptr || numSamples <= 0)
        return;

    // Switched on with the first block that is really rendered; the destructor switches it off.
    if (! processingStarted)
    {
        processor->setProcessing (true);
        processingStarted = true;
    }

    // The changes queued since the last block act at its start.
    ParameterChange change;
    // Merges the queued changes into the points already placed in blockChanges for this block.
    // Each keeps the offset it was queued with, clamped into the block; performEdit queues with 0.
    while (processorQueue != nullptr && processorQueue->getNextChange (change))
    {
        int32 queueIndex = 0;
        int32 pointIndex = 0;
        if (IParamValueQueue* queue = blockChanges->addParameterData (change.id, queueIndex))
            queue->addPoint (clampedOffset (change.sampleOffset, numSamples), change.value, pointIndex);
    }

    // The copy keeps the block's own time, from which each slice is computed; adding to the
    // running context instead would accumulate rounding.
    const ProcessContext blockContext = context;

    // A block of 600 samples gives slices starting at 0, 256 and 512 with lengths 256, 256 and 88.
    for (int32 start = 0; start < numSamples; start += kMaxBlock)
    {
        const int32 length = std::min (kMaxBlock, numSamples - start);

        // The slice's time: the block's, moved on by the samples before it.
        context.projectTimeSamples = blockContext.projectTimeSamples + start;
        // Musical time counts quarter notes. At 48000 Hz and 120 BPM, a start of 256 adds 256 /
        // 48000 x 120 / 60, about 0.0107. Without a sample rate the division is avoided and the
        // position stays as given.
        if (blockContext.sampleRate > 0.0)
            context.projectTimeMusic = blockContext.projectTimeMusic + start / blockContext.sampleRate * blockContext.tempo / 60.0;

        processSlice (start, length, numSamples);
    }

    // Gives the caller back the context as it set it. Events and points are cleared only now,
    // because each slice picks its share from the full lists.
    context = blockContext;
    blockChanges->clearQueue();
    if (blockEvents != nullptr)
        blockEvents->clear();
}

// Copies the events and points that fall in the slice, rebased to its start, then runs the plug-in
// once on it. In a block of 600, an event at 300 lands in the second slice at offset 44, and one
// at 700 is clamped to 599 and lands in the third at 87.
void CVST3Loader::processSlice (int32 start, int32 length, int32 blockLength) noexcept
{
    const int32 end = start + length;
    const bool last = end >= blockLength;
    const auto inSlice = [&] (int32 offset) {
        const int32 at = clampedOffset (offset, blockLength);
        return at >= start && (at < end || last);
    };

    lendSlice (inputBuses, inputBuffers, hostInputs, kInputChannels, start, true);
    lendSlice (outputBuses, outputBuffers, hostOutputs, kOutputChannels, start, false);

    if (sliceEvents != nullptr)
    {
        sliceEvents->clear();

        for (int32 i = 0; i < blockEvents->getEventCount(); ++i)
        {
            // A copy, so that rebasing the offset leaves the block's list intact for the slices
            // still to come.
            Event event = *blockEvents->at (i);
            if (! inSlice (event.sampleOffset))
                continue;

            event.sampleOffset = clampedOffset (event.sampleOffset, blockLength) - start;
            sliceEvents->addEvent (event);
        }
    }

    sliceChanges->clearQueue();
    for (int32 q = 0; q < blockChanges->getParameterCount(); ++q)
    {
        IParamValueQueue* points = blockChanges->getParameterData (q);
        IParamValueQueue* slice = nullptr;

        for (int32 p = 0; p < points->getPointCount(); ++p)
        {
            int32 offset = 0, index = 0;
            ParamValue value = 0.0;
            points->getPoint (p, offset, value);

            if (! inSlice (offset))
                continue;

            // The slice's queue is created at the first matching point, so a parameter without
            // points here does not appear with an empty queue.
            if (slice == nullptr)
                slice = sliceChanges->addParameterData (points->getParameterId(), index);
            if (slice != nullptr)
                slice->addPoint (clampedOffset (offset, blockLength) - start, value, index);
        }
    }

    // Emptied before each call, or the plug-in's output from the previous slice would be forwarded
    // again.
    outputChanges->clearQueue();
    if (outputEvents != nullptr)
        outputEvents->clear();

    data.numSamples = length;
    data.inputParameterChanges = sliceChanges;
    data.outputParameterChanges = outputChanges;
    data.inputEvents = sliceEvents;
    data.outputEvents = outputEvents;
    processor->process (data);

    // What the processor changed itself reaches the controller at the next timer call.
    for (int32 q = 0; q < outputChanges->getParameterCount(); ++q)
    {
        IParamValueQueue* points = outputChanges->getParameterData (q);
        const int32 count = points->getPointCount();
        int32 offset = 0;
        ParamValue value = 0.0;

        // Only the last point matters to the controller, which shows a value and not a curve;
        // points at 0.2, 0.5 and 0.7 send 0.7.
        if (count > 0 && points->getPoint (count - 1, offset, value) == kResultOk)
            processorOutputQueue->addChange ({ points->getParameterId(), value, 0 });
    }
}

//==============================================================================
// Parameters

bool CVST3Loader::parameterID (int32 index, ParamID& id) const noexcept
{
    // Also rejects an index whose info could not be read while the table was built; id is then
    // left untouched.
    if (index < 0 || index >= static_cast<int32> (parameterIDs.size()) || parameterIDs[static_cast<size_t> (index)] == kNoParamId)
        return false;

    id = parameterIDs[static_cast<size_t> (index)];
    return true;
}

bool CVST3Loader::parameterIndex (ParamID id, int32& index) const noexcept
{
    const auto found = parameterIndexes.find (id);

    // On an unknown id the index is left as it was, so callers must test the result first.
    if (found == parameterIndexes.end())
        return false;

    index = found->second;
    return true;
}

void CVST3Loader::queueChange (ParamID id, ParamValue value, int32 sampleOffset) noexcept
{
    // A full queue drops the change with a log entry instead of waiting. The controller's copy is
    // queued separately and may still get through.
    if (processorQueue == nullptr || ! processorQueue->addChange ({ id, value, sampleOffset }))
        Logger().Log ("fakehost", LogLevel::Error, "CVST3Loader: the change of parameter ", id, " found no room");

    queueControllerChange (id, value);
}

void CVST3Loader::queueControllerChange (ParamID id, ParamValue value) noexcept
{
    if (controllerQueue == nullptr || ! controllerQueue->addChange ({ id, value, 0 }))
        Logger().Log ("fakehost", LogLevel::Error, "CVST3Loader: the controller's change of parameter ", id, " found no room");
}

ParamID CVST3Loader::midiControllerParameter (int channel, int controllerNumber) const noexcept
{
    // The channel test also covers a missing table, so it must come before the lookup. Numbers
    // above 127 are valid up to kCountCtrlNumber, as aftertouch and pitch bend have entries there.
    if (! hasMidiMapping (channel) || controllerNumber < 0 || controllerNumber >= kCountCtrlNumber)
        return kNoParamId;

    return (*midiMappingTables)[static_cast<size_t> (channel)][static_cast<size_t> (controllerNumber)];
}

bool CVST3Loader::hasMidiMapping (int channel) const noexcept
{
    // Tests for the table, not its entries: with IMidiMapping present, channels 0 to 15 give true
    // even where each controller is kNoParamId.
    return midiMappingTables != nullptr && channel >= 0 && channel < 16;
}

ParamID CVST3Loader::programChangeParameter (int channel) const noexcept
{
    return channel >= 0 && channel < 16 ? programChangeParameters[static_cast<size_t> (channel)] : kNoParamId;
}

int32 CVST3Loader::programChangeSteps (int channel) const noexcept
{
    return channel >= 0 && channel < 16 ? programChangeStepCounts[static_cast<size_t> (channel)] : 0;
}

void PLUGIN_API CVST3Loader::onTimer()
{
    if (editController == nullptr)
        return;

    ParameterChange change;
    // The processor's own changes go first, so when both queues hold the same parameter, the value
    // from the host, editor or MIDI is applied last and stays.
    for (auto* queue : { processorOutputQueue.get(), controllerQueue.get() })
        while (queue != nullptr && queue->getNextChange (change))
            editController->setParamNormalized (change.id, change.value);
}

//==============================================================================
// The plug-in's calls

tresult PLUGIN_API CVST3Loader::getName (String128)
{
    return kResultFalse;
}

tresult PLUGIN_API CVST3Loader::createInstance (TUID cid, TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    *obj = nullptr;

    // Class and interface must both name IMessage, and likewise IAttributeList below. The new
    // object starts with one reference, which passes to the plug-in.
    if (FUID::fromTUID (cid) == IMessage::iid && FUID::fromTUID (iid) == IMessage::iid)
    {
        *obj = static_cast<IMessage*> (new HostMessage());
        return kResultOk;
    }

    if (FUID::fromTUID (cid) == IAttributeList::iid && FUID::fromTUID (iid) == IAttributeList::iid)
    {
        *obj = static_cast<IAttributeList*> (new HostAttributeList());
        return kResultOk;
    }

    return kResultFalse;
}

tresult PLUGIN_API CVST3Loader::beginEdit (ParamID id)
{
    // The plug-in speaks in its own ids, while AAX knows the parameter by its index as text: the
    // id at index 3 is touched as "3". An id outside the table is ignored.
    int32 index = 0;
    if (owner != nullptr && parameterIndex (id, index))
        owner->TouchParameter (IndexText (index).text);

    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::performEdit (ParamID id, ParamValue valueNormalized)
{
    int32 index = 0;
    if (owner != nullptr && parameterIndex (id, index))
        owner->SetParameterNormalizedValue (IndexText (index).text, valueNormalized);

    // Queued under the plug-in's id, and also when the id has no index or there is no owner.
    // Offset 0 places it at the start of the next rendered block.
    queueChange (id, valueNormalized, 0);
    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::endEdit (ParamID id)
{
    int32 index = 0;
    // Ends the touch begun in beginEdit, using the same index text.
    if (owner != nullptr && parameterIndex (id, index))
        owner->ReleaseParameter (IndexText (index).text);

    return kResultOk;
}

tresult PLUGIN_API CVST3Loader::restartComponent (int32 flags)
{
    if ((flags & kMidiCCAssignmentChanged) != 0)
    {
        buildMidiMappingTables();
        return kResultOk;
    }

    bool handled = false;

    // The bus layout has changed, so the buses, their buffers, the event lists and the pointers in
    // data are rebuilt.
    if ((flags & kIoChanged) != 0 && processorComponent != nullptr)
    {
        setupBusesAndEventLists();
        handled = true;
    }

    if ((flags & (kParamValuesChanged | kParamTitlesChanged)) != 0)
        handled = true;

    if ((flags & kLatencyChanged) != 0 && processor != nullptr)
        handled = true;

    // kResultOk means that at least one flag was recognised; otherwise the plug-in gets
    // kResultFalse.
    return handled ? kResultOk : kResultFalse;
}

} // namespace Quarvel
