/*
 * Brings up a VST 3 module and drives its audio class for the AAX side. The constructor loads the
 * module and picks the class, CreateEffect builds the CVST3Loader for it, and the processing,
 * parameter, state and CreateGUI calls then work through that loader, doing nothing or reporting
 * failure while it is null. The view comes from the loader's controller, the loader works from the
 * factory, and the factory's code lies in the library, so teardown goes in that order: view,
 * loader, factory, library.
 */
#include "CFakeHostVST3.h"

#include "AlgorithmContext.h"
#include "CHandleMidi.h"
#include "CPlugFrame.h"
#include "CVST3Loader.h"
#include "Log.h"
#include "LogSourcePosition.h"
#include "TransportTime.h"

#include <AAX_IMIDINode.h>
#include <AAX_ITransport.h>
#include <AAX_IViewContainer.h>

#include <public.sdk/source/common/memorystream.h>

#include <cstring>
#include <limits>

namespace Quarvel {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr const char* kAudioModuleClass = "Audio Module Class";

/** The bytes of a state around the two counts: what GetState reports beyond them. */
constexpr int32_t kStateBytesNotWritten = IFakeHost::kStateSizeAllowance - 2 * static_cast<int32_t> (sizeof (int32_t));

/** A text of the plug-in's UTF-16 (up to its terminator) in the adapter's UTF-8. */
std::string toText (const String128 text)
{
    std::string converted;

    for (size_t i = 0; i < 128 && text[i] != 0; ++i)
    {
        // Going through uint16_t keeps the code unit from being sign-extended, so the range tests
        // below see 0 to 0xFFFF.
        uint32_t c = static_cast<uint16_t> (text[i]);

        // A high surrogate followed by a low one makes a single character, and ++i consumes the
        // second half: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without
        // its partner becomes the replacement character U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < 128 && static_cast<uint16_t> (text[i + 1]) >= 0xDC00
            && static_cast<uint16_t> (text[i + 1]) < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint16_t> (text[++i]) - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;

        if (c < 0x80)
        {
            converted += static_cast<char> (c);
        }
        else if (c < 0x800)
        {
            // The lead byte carries the top bits and each following byte six more: U+00E9 becomes
            // 0xC3 0xA9.
            converted += static_cast<char> (0xC0 | (c >> 6));
            converted += static_cast<char> (0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            converted += static_cast<char> (0xE0 | (c >> 12));
            converted += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
            converted += static_cast<char> (0x80 | (c & 0x3F));
        }
        else
        {
            converted += static_cast<char> (0xF0 | (c >> 18));
            converted += static_cast<char> (0x80 | ((c >> 12) & 0x3F));
            converted += static_cast<char> (0x80 | ((c >> 6) & 0x3F));
            converted += static_cast<char> (0x80 | (c & 0x3F));
        }
    }

    return converted;
}

/** The editor's platform type for the kind of the container's native view. On Linux the
    native window is an X11 window, which the plug-in embeds as XEmbed asks. */
FIDString platformType (int32_t kind)
{
    switch (kind)
    {
        case AAX_eViewContainer_Type_HWND: return kPlatformTypeX11EmbedWindowID;
        case AAX_eViewContainer_Type_NSView: return kPlatformTypeNSView;
        case AAX_eViewContainer_Type_HIView: return kPlatformTypeHIView;
        default: return nullptr;
    }
}

} // namespace

// Works in stages: library, module entry, factory, class, version details. An early return leaves
// the members of the later stages at their defaults, and a null factory is what makes CreateEffect
// fail afterwards.
CFakeHostVST3::CFakeHostVST3 (AAX_CEffectParameters* parameters, const std::string& pluginPath)
    : IFakeHost (parameters)
{
    CLog& log = Logger();
    log.Log ("fakehost", LogLevel::Info, QUARVEL_SOURCE_POSITION ("CFakeHostVST3::CFakeHostVST3"));
    log.Log ("bundle", LogLevel::Info, "Load Bundle ", pluginPath);

    if (! LoadPluginLibrary (library, pluginPath))
        return;

    // A Linux module is entered once it is loaded, and left before it is unloaded.
    if (auto entry = reinterpret_cast<bool (*) (void*)> (library->Symbol ("ModuleEntry")))
        moduleEntered = entry (library->Handle());

    auto getFactory = reinterpret_cast<IPluginFactory* (PLUGIN_API*) ()> (library->Symbol ("GetPluginFactory"));
    factory = getFactory != nullptr ? getFactory() : nullptr;

    if (factory == nullptr)
    {
        log.Log ("bundle", LogLevel::Error, QUARVEL_SOURCE_POSITION ("CFakeHostVST3::CFakeHostVST3"), "Invalid Module ", pluginPath);
        return;
    }

    // Each call overwrites classInfo, so stopping at the first audio class leaves that one in
    // place; CreateEffect takes its cid.
    const int32 classes = factory->countClasses();
    for (int32 i = 0; i < classes; ++i)
        if (factory->getClassInfo (i, &classInfo) == kResultOk && std::strcmp (classInfo.category, kAudioModuleClass) == 0)
            break;

    // The second factory interface serves only the version text. A module without it stays usable:
    // classInfo2 remains zeroed and GetVersion returns an empty string.
    IPluginFactory2* factory2 = nullptr;
    if (factory->queryInterface (IPluginFactory2::iid, reinterpret_cast<void**> (&factory2)) != kResultOk || factory2 == nullptr)
    {
        log.Log ("fakehost", LogLevel::Info, "VST3 cast to IPluginFactory2 failed...");
        return;
    }

    for (int32 i = 0; i < classes; ++i)
        if (factory2->getClassInfo2 (i, &classInfo2) == kResultOk && std::strcmp (classInfo2.category, kAudioModuleClass) == 0)
            break;

    // Gives back the reference that queryInterface added; the one held in factory stays until the
    // destructor.
    factory2->release();
}

// Undoes the constructor and CreateEffect in reverse. Objects made by the module have to go while
// its code is still mapped, so the library is released last.
CFakeHostVST3::~CFakeHostVST3()
{
    Logger().Log ("fakehost", LogLevel::Info, QUARVEL_SOURCE_POSITION ("CFakeHostVST3::~CFakeHostVST3"));
    CloseEditor();
    loader.reset();

    if (factory != nullptr)
        factory->release();
    factory = nullptr;

    // ModuleExit is called only when ModuleEntry was found and returned true. It has to be looked
    // up and run before the library is reset, as its code lives there.
    if (moduleEntered)
        if (auto exit = reinterpret_cast<bool (*)()> (library->Symbol ("ModuleExit")))
            exit();

    library.reset();
}

//==============================================================================
// Life of the plug-in

int32_t CFakeHostVST3::CreateEffect()
{
    if (factory == nullptr)
        return 0;

    // The loader gets the address of this host's runLoop, so the host must not move or go while
    // the loader lives.
    loader = std::make_unique<CVST3Loader> (factory, classInfo.cid, owner, &runLoop);
    QUARVEL_LOG_ASSERT (loader != nullptr, "bundle");
    return 1;
}

void CFakeHostVST3::SetupProcessing()
{
    if (loader != nullptr)
        loader->setupProcessing();
}

// Ends the plug-in but keeps factory and library, so CreateEffect can build a new loader
// afterwards. The view closes first because it came from the loader's controller. Both members are
// null afterwards, so the same steps in the destructor then find nothing to do.
void CFakeHostVST3::Quit()
{
    Logger().Log ("fakehost", LogLevel::Info, QUARVEL_SOURCE_POSITION ("CFakeHostVST3::Quit"));
    CloseEditor();
    loader.reset();
}

//==============================================================================
// Queries

std::string CFakeHostVST3::GetVendor()
{
    if (factory == nullptr)
        return {};

    PFactoryInfo info {};
    factory->getFactoryInfo (&info);
    // The vendor field is a fixed array, so the length is bounded by its size in case the text
    // fills it without a terminator.
    return std::string (info.vendor, strnlen (info.vendor, sizeof (info.vendor)));
}

std::string CFakeHostVST3::GetVersion()
{
    return std::string (classInfo2.version, strnlen (classInfo2.version, sizeof (classInfo2.version)));
}

int32_t CFakeHostVST3::GetParameterCount()
{
    // -1 tells a missing controller apart from a plug-in that has no parameters, which gives 0.
    if (loader == nullptr || loader->controller() == nullptr)
        return -1;

    return loader->controller()->getParameterCount();
}

bool CFakeHostVST3::GetParameter (int32_t index, std::string& name, float& value)
{
    IEditController* controller = loader != nullptr ? loader->controller() : nullptr;
    ParameterInfo info {};

    // An index the plug-in does not have is never asked of it: not every plug-in answers one.
    if (controller == nullptr || index < 0 || index >= controller->getParameterCount()
        || controller->getParameterInfo (index, info) != kResultOk)
        return false;

    name = toText (info.title);

    // What the controller holds now, so that a change back to the default is seen as one.
    value = static_cast<float> (controller->getParamNormalized (info.id));

    // For a read-only or hidden parameter the name and value are already filled in although the
    // result is false; on the earlier return both are left untouched.
    return (info.flags & (ParameterInfo::kIsReadOnly | ParameterInfo::kIsHidden)) == 0;
}

//==============================================================================
// Processing

void CFakeHostVST3::Process (Ponteva_AlgorithmContext* context)
{
    if (loader == nullptr || context == nullptr || context->bufferLength == nullptr)
        return;

    // The context belongs to the loader and is reused from block to block. Assigning state, rather
    // than adding to it, clears the playing flag of the last block before it is set again below.
    ProcessContext& time = loader->processContext();
    time.state = ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid;
    time.sampleRate = context->sampleRate != nullptr ? *context->sampleRate : 0.0;

    if (AAX_ITransport* transport = context->transport != nullptr ? context->transport->GetTransport() : nullptr)
    {
        int64_t ticks = 0, samples = 0;
        // Four-four stands unless the transport writes another meter.
        int32_t numerator = 4, denominator = 4;
        bool playing = false;
        transport->GetCurrentTempo (&time.tempo);
        transport->GetCurrentMeter (&numerator, &denominator);
        transport->GetCurrentTickPosition (&ticks);
        transport->GetCurrentNativeSampleLocation (&samples);
        transport->IsTransportPlaying (&playing);
        time.timeSigNumerator = numerator;
        time.timeSigDenominator = denominator;
        // Converts ticks to quarter notes: 480,000 ticks are 0.5.
        time.projectTimeMusic = static_cast<double> (ticks) / kTicksPerQuarterNote;
        time.projectTimeSamples = samples;

        if (playing)
            time.state |= ProcessContext::kPlaying;
    }

    // Events, parameter points and buffers are handed to the loader first; process comes last
    // because it runs the block on them.
    CHandleMidi::PushInputMidiEvents (context->midiInput, *loader);
    loader->setBusBuffers (context->audioInput, context->audioOutput);
    loader->process (*context->bufferLength);
}

// Queues the change for the processing side at offset 0, the start of the block. An index that the
// loader cannot map to an id is dropped silently. The controller is not told here;
// SetParamNormalized does that.
void CFakeHostVST3::AddInputChangeForProcessing (int32_t index, double value)
{
    ParamID id = kNoParamId;

    if (loader != nullptr && loader->parameterID (index, id))
        loader->queueChange (id, value, 0);
}

// Counterpart of AddInputChangeForProcessing for the controller: it updates the value there and
// queues nothing for processing.
void CFakeHostVST3::SetParamNormalized (int32_t index, double value)
{
    ParamID id = kNoParamId;

    if (loader != nullptr && loader->controller() != nullptr && loader->parameterID (index, id))
        loader->controller()->setParamNormalized (id, value);
}

//==============================================================================
// Editor

void CFakeHostVST3::CreateGUI (AAX_IViewContainer* container)
{
    if (container == nullptr || loader == nullptr || loader->controller() == nullptr)
        return;

    CLog& log = Logger();
    const int32_t kind = container->GetType();
    const FIDString type = platformType (kind);

    // A kind of view that this system has no windows of is reported (the editor then finds no
    // type it supports).
    if (type == nullptr || kind == AAX_eViewContainer_Type_HIView)
        log.Log (kind == 0 ? "gui" : "fakehost", LogLevel::Error, QUARVEL_SOURCE_POSITION ("CFakeHostVST3::CreateGUI"));

    // A view that is still held is used again instead of asking the controller for another;
    // CloseEditor is what clears it.
    if (view == nullptr)
        view = loader->controller()->createView (ViewType::kEditor);

    if (view == nullptr || type == nullptr || container->GetPtr() == nullptr)
    {
        log.Log ("gui", LogLevel::Error, "Standard View not created by Controller");
        return;
    }

    // The view knows its frame before it is attached: on Linux it finds the host's run loop
    // through it while it attaches.
    plugFrame = new CPlugFrame (container, &runLoop);
    view->setFrame (plugFrame);

    // A failed attach is only logged. View and frame stay in their members, and CloseEditor
    // releases both.
    if (view->attached (container->GetPtr(), type) != kResultOk)
        log.Log ("gui", LogLevel::Error, "Standard View not created by Controller");
}

void CFakeHostVST3::CloseEditor()
{
    if (view != nullptr)
    {
        // The view leaves its parent while it still knows its frame (it leaves the frame's run
        // loop then), forgets the frame, and goes; the frame goes last.
        view->removed();
        view->setFrame (nullptr);
        // release returns the references that remain, so anything but 0 means that someone else
        // still holds the view.
        const uint32 left = view->release();
        QUARVEL_LOG_ASSERT (left == 0, "fakehost", " mView not released");
    }

    if (plugFrame != nullptr)
        plugFrame->release();

    // Clearing both pointers lets CloseEditor be called again, as Quit and then the destructor do,
    // without a second release.
    view = nullptr;
    plugFrame = nullptr;
}

void CFakeHostVST3::GetViewSize (float& width, float& height)
{
    // Without a view, or when it gives no size, the caller's width and height keep their values.
    if (view == nullptr)
        return;

    ViewRect rect {};
    if (view->getSize (&rect) != kResultOk)
        return;

    width = static_cast<float> (rect.right - rect.left);
    height = static_cast<float> (rect.bottom - rect.top);
}

int32_t CFakeHostVST3::TimerWakeup()
{
    runLoop.pump();
    return 0;
}

//==============================================================================
// State

bool CFakeHostVST3::GetState (int32_t& size, void* destination)
{
    CLog& log = Logger();
    IComponent* component = loader != nullptr ? loader->component() : nullptr;
    IEditController* controller = loader != nullptr ? loader->controller() : nullptr;

    if (component == nullptr || controller == nullptr)
    {
        // Even without a plug-in a size is reported, the bare allowance, but the result is false
        // and nothing is written.
        size = kStateSizeAllowance;
        log.Log ("fakehost", LogLevel::Debug, "GetState ", "\n[LOG] ## controller_size = 0\n[LOG] ## component_size = 0");
        return false;
    }

    log.Log ("fakehost", LogLevel::Debug, "GetState ", "\n[LOG] ## outpData = ", destination);

    MemoryStream componentState, controllerState;
    component->getState (&componentState);
    controller->getState (&controllerState);

    const auto c = static_cast<int64_t> (componentState.getSize());
    const auto k = static_cast<int64_t> (controllerState.getSize());
    // Summed in 64 bits so that the limit test below sees the true total. A component of 100 bytes
    // and a controller of 20 report 120 plus the allowance.
    const int64_t stateSize = c + k + kStateSizeAllowance;

    if (c < 0 || k < 0 || stateSize > std::numeric_limits<int32_t>::max())
        return false;

    // A null destination asks for the size alone. The plug-in's state is read afresh on each call,
    // so it may have grown between asking for the size and fetching the bytes.
    if (destination != nullptr)
    {
        // On entry size is the room at the destination. When that is too small, nothing is written
        // and size returns what is needed.
        if (stateSize > size)
        {
            size = static_cast<int32_t> (stateSize);
            return false;
        }

        auto* out = static_cast<char*> (destination);
        const auto componentSize = static_cast<int32_t> (c), controllerSize = static_cast<int32_t> (k);
        // With 100 component bytes and 20 controller bytes, the counts go to offsets 0 and 104 and
        // the parts to 4 and 108, ending at 128. The counts are copied with memcpy because the
        // second can land on an unaligned address.
        std::memcpy (out, &componentSize, sizeof (componentSize));
        // An empty part is skipped, since a stream that was never written to may have no buffer to
        // copy from.
        if (c > 0)
            std::memcpy (out + sizeof (int32_t), componentState.getData(), static_cast<size_t> (c));
        std::memcpy (out + sizeof (int32_t) + c, &controllerSize, sizeof (controllerSize));
        if (k > 0)
            std::memcpy (out + 2 * sizeof (int32_t) + c, controllerState.getData(), static_cast<size_t> (k));
    }

    size = static_cast<int32_t> (stateSize);
    log.Log ("fakehost", LogLevel::Debug, "GetState ", "\n[LOG] ## controller_size = ", k, "\n[LOG] ## component_size = ", c);
    return true;
}

bool CFakeHostVST3::SetState (int32_t size, const void* bytes)
{
    CLog& log = Logger();
    log.Log ("fakehost", LogLevel::Debug, "SetState ", "\n[LOG] ## inSize = ", size, "\n[LOG] ## inpData = ", bytes);

    IComponent* component = loader != nullptr ? loader->component() : nullptr;
    IEditController* controller = loader != nullptr ? loader->controller() : nullptr;

    if (component == nullptr || controller == nullptr)
        return false;

    // Both counts and both parts must lie within the state's own bytes.
    const int64_t available = static_cast<int64_t> (size) - kStateBytesNotWritten;
    const auto* in = static_cast<const char*> (bytes);
    // A count stays at -1 unless its four bytes lie within the state, so the tests for negative
    // values below also catch a truncated state.
    int32_t c = -1, k = -1;

    if (bytes != nullptr && available >= static_cast<int64_t> (sizeof (int32_t)))
        std::memcpy (&c, in, sizeof (c));

    // The second count sits behind the component's bytes: with c = 100 it is read at offset 104,
    // which needs at least 108 available bytes. The sum is made in 64 bits, so a huge c cannot
    // wrap around and pass.
    if (c >= 0 && available >= 2 * static_cast<int64_t> (sizeof (int32_t)) + c)
        std::memcpy (&k, in + sizeof (int32_t) + c, sizeof (k));

    // All checks come before the first call into the plug-in, so a refused state changes neither
    // component nor controller. With c = 100 and k = 20, at least 128 bytes must be available.
    if (size < kStateSizeAllowance || c < 0 || k < 0 || 2 * static_cast<int64_t> (sizeof (int32_t)) + c + k > available)
    {
        log.Log ("fakehost", LogLevel::Error, "SetState refused a state of ", size, " bytes");
        return false;
    }

    MemoryStream componentState;
    // The cast is there because write takes a non-const pointer; the stream only reads from it.
    componentState.write (const_cast<char*> (in + sizeof (int32_t)), c, nullptr);
    componentState.seek (0, IBStream::kIBSeekSet, nullptr);
    component->setState (&componentState);
    // The component's reading has moved the stream's position, so it is rewound before the
    // controller reads the same bytes.
    componentState.seek (0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState (&componentState);

    MemoryStream controllerState;
    controllerState.write (const_cast<char*> (in + 2 * sizeof (int32_t) + c), k, nullptr);
    controllerState.seek (0, IBStream::kIBSeekSet, nullptr);
    // The controller's own state comes after the component's, so what it restores here is applied
    // on top of setComponentState.
    controller->setState (&controllerState);

    log.Log ("fakehost", LogLevel::Debug, "SetState ", "\n[LOG] ## component_size = ", c, "\n[LOG] ## controller_size = ", k);
    return true;
}

} // namespace Quarvel
