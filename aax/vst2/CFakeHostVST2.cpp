/*
 * Drives a VST 2.4 plug-in on behalf of an AAX parameters object and carries the plug-in's own
 * requests back. A null effect means that there is no plug-in, and the public operations then ask
 * nothing of it. Calls go out through Dispatch or the record's function pointers; requests come in
 * through staticHostCallback, which finds the object in the record's user field and hands over to
 * HostCallback. Process publishes its context and thread for the length of one call, so that MIDI
 * sent from inside it can reach the output node. The editor methods share viewContainer and
 * resizePending.
 */
#include "CFakeHostVST2.h"

#include "AlgorithmContext.h"
#include "CheckSequence.h"
#include "LoadPlugin.h"
#include "Log.h"
#include "LogSourcePosition.h"
#include "MidiTranslation.h"
#include "PluginRequests.h"
#include "TransportTime.h"

#include <VstConstants.h>

#include <AAX_CEffectParameters.h>
#include <AAX_IMIDINode.h>
#include <AAX_IViewContainer.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Quarvel {

namespace {

/** What the plug-in learns of its host. */
constexpr VstIntPtr kHostVersion = 2400;
constexpr const char* kHostVendor = "Quarvel AAX Wrapper";
constexpr size_t kHostVendorRoom = 64;

/** Runs a request of the plug-in: no exception ever goes back into the plug-in's code. */
template <typename Call>
VstIntPtr guarded (Call&& call) noexcept
{
    try
    {
        return call();
    }
    catch (...)
    {
        return 0;
    }
}

} // namespace

CFakeHostVST2::CFakeHostVST2 (AAX_CEffectParameters* parameters, const std::string& pluginPath)
    : IFakeHost (parameters)
{
    CLog& log = Logger();
    log.Log ("bundle", LogLevel::Info, "HOST> Load library...");

    const VST2Entry entry = LoadPlugin (library, pluginPath);

    if (! entry)
    {
        log.Log ("bundle", LogLevel::Error, "VST Plugin main entry not found (", pluginPath, ")");
        return;
    }

    log.Log ("bundle", LogLevel::Debug, "HOST> Create effect in progress...");
    AEffect* created = entry (staticHostCallback);

    // Anything but a plug-in record cannot be asked anything, not even to close.
    if (created == nullptr || created->magic != kEffectMagic || created->dispatcher == nullptr)
    {
        log.Log ("bundle", LogLevel::Error, "Failed to create effect instance (", pluginPath, ")");
        return;
    }

    // The plug-in's requests reach this host only once it is started.
    created->user = nullptr;
    // Set only after the record has passed its checks; on the early returns above, effect stays
    // null and CreateEffect answers 0.
    effect = created;
    log.Log ("bundle", LogLevel::Notice, "Audio Effect ok");
}

// Closing comes before the unloading because effClose runs code inside the library. After Quit,
// Close finds a null effect and does nothing.
CFakeHostVST2::~CFakeHostVST2()
{
    Logger().Log ("bundle", LogLevel::Info, "HOST> Unload library...");
    Close();
    library.reset();
}

int32_t CFakeHostVST2::CreateEffect()
{
    if (effect == nullptr)
        return 0;

    CLog& log = Logger();
    log.Log ("bundle", LogLevel::Debug, "HOST> Create effect done");

    // The record must name this object before effOpen, so that requests the plug-in makes while it
    // opens already reach HostCallback.
    effect->user = this;
    Dispatch (*effect, effOpen);
    Dispatch (*effect, effMainsChanged, 0, 1);
    started = true;

    // The check asks about every program and parameter and processes audio, so it runs only when
    // its output is wanted. A failed platform check is logged and does not stop the start.
    if (log.IsEnabled ("bundle", LogLevel::Debug))
    {
        if (! CheckPlatform())
            log.Log ("fakehost", LogLevel::Error, "Platform verification failed! Please check your Compiler Settings!");

        RunInitCheckSequence (*effect);
    }

    // Selects program 0 in either case; this also undoes the program changes that the check
    // sequence may have made.
    Dispatch (*effect, effSetProgram, 0, 0);
    event = {};
    return 1;
}

void CFakeHostVST2::Quit()
{
    if (effect == nullptr)
        return;

    Logger().Log ("fakehost", LogLevel::Info, QUARVEL_SOURCE_POSITION ("CFakeHostVST2::Quit"));
    Close();
}

void CFakeHostVST2::Close()
{
    if (effect == nullptr)
        return;

    if (started)
        Dispatch (*effect, effMainsChanged, 0, 0);

    // The record belongs to the plug-in, which may free it during effClose, so the pointer is
    // dropped at once and a second Close returns early.
    Dispatch (*effect, effClose);
    effect = nullptr;
    started = false;
}

//==============================================================================
// Queries

std::string CFakeHostVST2::GetVendor()
{
    return effect != nullptr ? AskText (*effect, effGetVendorString) : std::string();
}

std::string CFakeHostVST2::GetVersion()
{
    if (effect == nullptr)
        return {};

    // Unsigned, so that a version with its highest bit set shifts in zeros.
    const auto version = static_cast<uint32_t> (Dispatch (*effect, effGetVendorVersion));
    Logger().Log ("fakehost", LogLevel::Debug, "Vendor version = _", version, "_");

    // The search below needs a byte that is not zero; with version 0 the shift would run below 0.
    if (version == 0)
        return {};

    // Its bytes from the highest one that is not zero down to the lowest.
    std::string text = "V";
    int shift = 24;

    while ((version >> shift) == 0)
        shift -= 8;

    for (; shift >= 0; shift -= 8)
        text += std::to_string ((version >> shift) & 0xFF) + (shift > 0 ? "." : "");

    return text;
}

int32_t CFakeHostVST2::GetUniqueID()
{
    return effect != nullptr ? effect->uniqueID : -1;
}

int32_t CFakeHostVST2::GetParameterCount()
{
    return effect != nullptr ? effect->numParams : -1;
}

bool CFakeHostVST2::GetParameter (int32_t inID, std::string& name, float& value)
{
    if (effect == nullptr)
        return false;

    // With 8 parameters, 0 to 7 pass. A refused index leaves name and value as the caller set
    // them.
    if (! (0<=inID && inID<GetParameterCount()))
    {
        QUARVEL_LOG_ASSERT (0<=inID && inID<GetParameterCount(), "fakehost", "Bad access to parameters info");
        return false;
    }

    name = AskText (*effect, effGetParamName, inID);
    value = effect->getParameter (effect, inID);
    return true;
}

//==============================================================================
// Processing

void CFakeHostVST2::Process (Ponteva_AlgorithmContext* context)
{
    if (effect == nullptr || context == nullptr)
        return;

    // Published before anything is asked of the plug-in, since it may send MIDI output while it
    // takes its input events as well as while it renders.
    currentContext = context;
    processingThread.store (std::this_thread::get_id(), std::memory_order_relaxed);
    Logger().Log ("process", LogLevel::Debug, "VST2> Process Replacing...");

    // Time, rate and MIDI input go first, so that the plug-in has them when it renders this block.
    // They are passed on even when the block is empty and the rendering is skipped.
    UpdateTimeInfo (*context);
    PassMidiInput (*context);

    if (effect->processReplacing != nullptr && context->bufferLength != nullptr && *context->bufferLength > 0)
        effect->processReplacing (effect, context->audioInput, context->audioOutput, *context->bufferLength);

    // Once the call returns its context is the host's again: nothing may post to it.
    processingThread.store (std::thread::id(), std::memory_order_relaxed);
    currentContext = nullptr;
}

void CFakeHostVST2::UpdateTimeInfo (const Ponteva_AlgorithmContext& context)
{
    AAX_ITransport* transport = context.transport != nullptr ? context.transport->GetTransport() : nullptr;

    if (transport != nullptr)
        ReadTransport (*transport, timeInfo);
    else
        timeInfo.flags = 0;

    // The plug-in takes a new rate only while suspended. A rate that is no rate (a host's
    // fault) is not passed on: the plug-in keeps the last one.
    if (context.sampleRate != nullptr)
    {
        const double rate = *context.sampleRate;

        // The stored rate starts at 0, so the first usable one is always passed on. A repeated
        // rate costs no suspend and resume: 48000 in every block reaches the plug-in once.
        if (std::isfinite (rate) && rate > 0.0 && rate != timeInfo.sampleRate)
        {
            // Both copies are updated before the dispatches, so a plug-in that asks for the rate
            // or the time while it resumes gets the new rate.
            timeInfo.sampleRate = rate;
            sampleRate.store (rate, std::memory_order_relaxed);
            Dispatch (*effect, effMainsChanged, 0, 0);
            Dispatch (*effect, effSetSampleRate, 0, 0, nullptr, static_cast<float> (rate));
            Dispatch (*effect, effMainsChanged, 0, 1);
        }
    }
}

void CFakeHostVST2::PassMidiInput (const Ponteva_AlgorithmContext& context)
{
    if (context.midiInput == nullptr)
        return;

    const AAX_CMidiStream* stream = context.midiInput->GetNodeBuffer();

    if (stream == nullptr || stream->mBuffer == nullptr)
        return;

    VstEvents& list = EventList();

    // Each packet travels alone, in stream order: three packets make three effProcessEvents calls.
    // The one member event is refilled every time, so the list's pointer holds this packet only
    // until the next turn.
    for (uint32_t i = 0; i < stream->mBufferSize; ++i)
    {
        Logger().Log ("midi", LogLevel::Debug, "VST2 > Push Input Event... NdNode = ", stream->mBufferSize);

        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*> (&event);
        ToVstMidiEvent (stream->mBuffer[i], event);
        Dispatch (*effect, effProcessEvents, 0, 0, &list);
    }
}

void CFakeHostVST2::PassMidiOutput (const VstEvents* events)
{
    // The thread comparison must come first: currentContext is not atomic, and another thread
    // stops at the comparison without reading it. Relaxed order is enough because the render
    // thread sees its own stores.
    if (processingThread.load (std::memory_order_relaxed) != std::this_thread::get_id() || currentContext == nullptr)
        return;

    AAX_IMIDINode* output = currentContext->midiOutput;

    if (output == nullptr || events == nullptr)
        return;

    for (int i = 0; i < events->numEvents; ++i)
    {
        AAX_CMidiPacket packet;

        // Null entries and events that ToMidiPacket turns down are skipped; the rest are posted in
        // list order.
        if (events->events[i] != nullptr && ToMidiPacket (*events->events[i], packet))
            output->PostMIDIPacket (&packet);
    }
}

void CFakeHostVST2::AddInputChangeForProcessing (int32_t index, double value)
{
    if (effect == nullptr)
        return;

    Logger().Log ("process", LogLevel::Debug, "VST2> AddInputChangeForProcessing... ", index, " ", value);

    // The value is not clamped here, only tested for being finite: with 8 parameters, index 7 with
    // 1.5 goes through, while index 8 or a NaN is refused.
    if (index < 0 || index >= effect->numParams || ! std::isfinite (value))
    {
        Logger().Log ("process", LogLevel::Error, "VST2> Parameter change refused: ", index, " ", value);
        return;
    }

    effect->setParameter (effect, index, static_cast<float> (value));
}

//==============================================================================
// State

bool CFakeHostVST2::GetState (int32_t& size, void* destination)
{
    if (effect == nullptr)
        return false;

    // The plug-in keeps ownership of the chunk and only hands out its address. Index 0 asks for
    // the whole bank, and SetState uses the same index to give it back.
    void* chunk = nullptr;
    const VstIntPtr length = Dispatch (*effect, effGetChunk, 0, 0, &chunk);

    // The last test keeps the sum below within int32_t. A length of 0 is valid even with a null
    // chunk.
    if (length < 0 || (length > 0 && chunk == nullptr)
        || length > std::numeric_limits<int32_t>::max() - kStateSizeAllowance)
    {
        Logger().Log ("fakehost", LogLevel::Error, "VST2 - the plug-in gave no usable chunk, length = ", length);
        return false;
    }

    const auto stateSize = static_cast<int32_t> (length) + kStateSizeAllowance;

    // A null destination makes this a pure size query. Otherwise size comes in as the room
    // available and goes out as the room needed, also on refusal, so a caller whose buffer became
    // too small learns the new size.
    if (destination != nullptr)
    {
        if (stateSize > size)
        {
            Logger().Log ("fakehost", LogLevel::Error, "VST2 - the plug-in's state of ", stateSize,
                          " bytes exceeds the room of ", size);
            size = stateSize;
            return false;
        }

        if (length > 0)
            std::memcpy (destination, chunk, static_cast<size_t> (length));
    }

    size = stateSize;
    return true;
}

bool CFakeHostVST2::SetState (int32_t size, const void* bytes)
{
    if (effect == nullptr)
        return false;

    if (size < kStateSizeAllowance || bytes == nullptr)
    {
        Logger().Log ("fakehost", LogLevel::Error, "VST2 - a state of ", size, " bytes cannot be restored");
        return false;
    }

    // Takes off what GetState added: a chunk of 100 bytes, reported as 100 plus the allowance,
    // goes back with a length of 100. A state of just the allowance is passed as an empty chunk.
    Dispatch (*effect, effSetChunk, 0, size - kStateSizeAllowance, const_cast<void*> (bytes));
    return true;
}

//==============================================================================
// Editor

void CFakeHostVST2::CreateGUI (AAX_IViewContainer* container)
{
    // Makes the next TimerWakeup pass the editor's size to the container, once per opening.
    resizePending = true;
    viewContainer = container;

    if (effect == nullptr || container == nullptr)
        return;

    // The rectangle is not used here; TimerWakeup asks for it again once the editor is open.
    EditorRect();
    char viewAsConfig[] = "hasCockosViewAsConfig";
    Dispatch (*effect, effCanDo, 0, 0, viewAsConfig);
    Dispatch (*effect, effEditOpen, 0, 0, container->GetPtr());
}

// The container is forgotten only after effEditClose, so a size request made during the closing
// still finds it. Clearing resizePending keeps later wakeups from resizing until CreateGUI runs
// again.
void CFakeHostVST2::CloseEditor()
{
    if (effect != nullptr)
    {
        Logger().Log ("gui", LogLevel::Info, QUARVEL_SOURCE_POSITION(), "HOST> Close editor...");
        Dispatch (*effect, effEditClose);
    }

    resizePending = false;
    viewContainer = nullptr;
}

void CFakeHostVST2::GetViewSize (float& width, float& height)
{
    if (effect == nullptr)
        return;

    CLog& log = Logger();
    log.Log ("gui", LogLevel::Info, QUARVEL_SOURCE_POSITION(), "Ask Get View Size...");

    ERect* eRect = EditorRect();

    // Without a rectangle, as without a plug-in, width and height keep the caller's values.
    if (eRect == nullptr)
    {
        QUARVEL_LOG_ASSERT (eRect != 0, "gui");
        return;
    }

    // Differences, because the rectangle need not start at 0: top 10 and bottom 310 give a height
    // of 300.
    height = static_cast<float> (eRect->bottom - eRect->top);
    width = static_cast<float> (eRect->right - eRect->left);
    log.Log ("gui", LogLevel::Info, QUARVEL_SOURCE_POSITION(), "VST2 Get View Size Width = ", width, " - Height = ", height);
    log.Log ("gui", LogLevel::Debug, QUARVEL_SOURCE_POSITION(), "\n[LOG] ## eRect->bottom = ", eRect->bottom,
             "\n[LOG] ## eRect->top = ", eRect->top, "\n[LOG] ## eRect->right = ", eRect->right,
             "\n[LOG] ## eRect->left = ", eRect->left);
}

int32_t CFakeHostVST2::TimerWakeup()
{
    if (effect == nullptr)
        return 0;

    Dispatch (*effect, effEditIdle);

    // A wakeup that gets no rectangle leaves resizePending set, so the next one tries again; after
    // one success the size is no longer sent from here.
    if (resizePending && viewContainer != nullptr)
    {
        ERect* eRect = EditorRect();

        if (eRect == nullptr)
        {
            QUARVEL_LOG_ASSERT (eRect != 0, "gui");
            return 0;
        }

        AAX_Point size;
        size.vert = static_cast<float> (eRect->bottom - eRect->top);
        size.horz = static_cast<float> (eRect->right - eRect->left);
        // The height stands first: an editor 400 wide and 300 high is logged as 300x400.
        Logger().Log ("gui", LogLevel::Info, "VST2 - TimerWakeup set view size to ", size.vert, "x", size.horz);
        viewContainer->SetViewSize (size);
        resizePending = false;
    }

    return 0;
}

ERect* CFakeHostVST2::EditorRect()
{
    // Stays null when the plug-in fills in nothing. Callers must have checked effect; the
    // rectangle itself remains the plug-in's.
    ERect* rect = nullptr;
    Dispatch (*effect, effEditGetRect, 0, 0, &rect);
    return rect;
}

void CFakeHostVST2::SizeWindow (VstInt32 width, VstIntPtr height)
{
    Logger().Log ("fakehost", LogLevel::Info, "VST2 - staticHostCallback - audioMasterSizeWindow ",
                  "\n[LOG] ## index = ", width, "\n[LOG] ## value = ", height);

    // The width arrives in the request's index and the height in its value, hence the two types.
    // Without an open editor, or with a size of 0 or less, nothing is resized.
    if (viewContainer != nullptr && width > 0 && height > 0)
    {
        AAX_Point size;
        size.vert = static_cast<float> (height);
        size.horz = static_cast<float> (width);
        viewContainer->SetViewSize (size);
    }
}

//==============================================================================
// Requests of the plug-in

VstIntPtr CFakeHostVST2::staticHostCallback (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                             void* ptr, float opt)
{
    return guarded ([&]() -> VstIntPtr
    {
        switch (opcode)
        {
            // Answered without looking at the effect, because plug-ins ask for the version from
            // within their entry, before a record exists.
            case audioMasterVersion:
                return kHostVersion;

            case vst2::kAudioMasterIdle:
                return 1;

            case audioMasterGetVendorString:
                // Writes at most 64 bytes, the closing zero included.
                if (ptr != nullptr)
                    std::snprintf (static_cast<char*> (ptr), kHostVendorRoom, "%s", kHostVendor);
                return 1;

            default:
                // Until CreateEffect sets user, requests that need the object end with 0.
                if (effect != nullptr && effect->user != nullptr)
                    return static_cast<CFakeHostVST2*> (effect->user)->HostCallback (opcode, index, value, ptr, opt);
                return 0;
        }
    });
}

VstIntPtr CFakeHostVST2::HostCallback (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    CLog& log = Logger();

    switch (opcode)
    {
        case audioMasterAutomate:
        {
            // The parameter's identifier in the owner is its index in decimal: index 12 becomes
            // "12".
            char id[32] = {};
            std::snprintf (id, sizeof (id), "%d", index);
            log.Log ("fakehost", LogLevel::Debug, "Plugin asked us to automate parameter ", index, " ", opt);

            if (owner != nullptr)
                owner->SetParameterNormalizedValue (id, static_cast<double> (opt));
            return 0;
        }

        case audioMasterGetTime:
            // Points into this object, so the answer stays valid as long as the host does, while
            // each Process rewrites its contents.
            return reinterpret_cast<VstIntPtr> (&timeInfo);

        case audioMasterProcessEvents:
            PassMidiOutput (static_cast<const VstEvents*> (ptr));
            return 0;

        case audioMasterSizeWindow:
            SizeWindow (index, value);
            return 1;

        case audioMasterGetSampleRate:
            log.Log ("fakehost", LogLevel::Warning, "VST2 - audioMasterGetSampleRate ");
            // The answer is an integer, so any fraction is cut off; before the first Process has
            // passed a rate it is 0.
            return static_cast<VstIntPtr> (sampleRate.load (std::memory_order_relaxed));

        default:
            log.Log ("fakehost", LogLevel::Debug, "VST2 - staticHostCallback - .. opcode = ", opcode);
            return 0;
    }
}

} // namespace Quarvel
