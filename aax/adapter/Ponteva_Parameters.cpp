/*
 * Owns one instance of the wrapped plug-in and translates between it and the AAX host.
 * Construction builds a fake host, checks the plug-in's identity and starts it; if either of the
 * first two steps fails, the object lives on with a null fake host, which the methods here test
 * for. EffectInit publishes the plug-in's parameters under their decimal index, and the chunk
 * methods add the plug-in's state behind the base class's chunks. Two atomic counters, one for
 * rendering and one for restoring, keep SetChunk and the render callback out of each other's way
 * without a lock.
 */
#include "Ponteva_Parameters.h"

#include "AlgorithmContext.h"
#include "CFakeHostVST2.h"
#include "CFakeHostVST3.h"
#include "Configuration.h"
#include "Log.h"
#include "LogSourcePosition.h"
#include "PluginIdentity.h"
#include "PluginLocation.h"
#include "Resources.h"

#include <AAX_CBinaryDisplayDelegate.h>
#include <AAX_CBinaryTaperDelegate.h>
#include <AAX_CLinearTaperDelegate.h>
#include <AAX_CNumberDisplayDelegate.h>
#include <AAX_CParameter.h>
#include <AAX_SPlugInChunk.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace Quarvel;

namespace {

constexpr const char* kParameters = "parameters";
constexpr const char* kFakeHost = "fakehost";
constexpr const char* kMasterBypassID = "MasterBypassID";
constexpr int kPluginParameterSteps = 50;

/** The plug-in parameter index that an AAX id names: the index in decimal digits, nothing
    else (no sign, blank or trailing text), within the 32-bit range. */
bool parseParameterIndex (AAX_CParamID id, int32_t& index) noexcept
{
    // Testing the first character rejects a null or empty id and also a minus sign, which
    // from_chars would accept.
    if (id == nullptr || *id < '0' || *id > '9')
        return false;

    const char* end = id + std::strlen (id);
    int32_t parsed = 0;
    const auto [stop, error] = std::from_chars (id, end, parsed);

    // Both tests are needed: "12a" parses as 12 but stops before the end, and "2147483648" is all
    // digits but out of range. The caller's index is left untouched in either case.
    if (error != std::errc() || stop != end)
        return false;

    index = parsed;
    return true;
}

/** The fake host of this build's kind for the plug-in file found beside the adapter. */
std::unique_ptr<IFakeHost> makeFakeHostOfThisBuild (Ponteva_Parameters& owner)
{
    // The path is empty when no file qualified, and it is passed to the fake host in that case
    // too.
    const std::string path = FindPluginFile (PluginFileName());

    if (std::strcmp (PLUGIN_KIND, "vst") == 0)
        return std::make_unique<CFakeHostVST2> (&owner, path);

    if (std::strcmp (PLUGIN_KIND, "vst3") == 0)
        return std::make_unique<CFakeHostVST3> (&owner, path);

    Logger().Log (kFakeHost, LogLevel::Error, "Extension not well defined ", "\n[LOG] ## VST_PLUGIN_NAME = ",
                  VST_PLUGIN_NAME, "\n[LOG] ## file_extension = ", PluginFileExtension());
    return nullptr;
}

} // namespace

AAX_CEffectParameters* Ponteva_Parameters::Create()
{
    Logger().Log (kParameters, LogLevel::Error, "Ponteva_Parameters::Create");
    // The host receives a plain pointer, so the object's lifetime is in the caller's hands from
    // here.
    return new Ponteva_Parameters();
}

Ponteva_Parameters::Ponteva_Parameters()
    : Ponteva_Parameters (makeFakeHostOfThisBuild)
{
}

// Taking the factory as an argument lets a caller supply another fake host while the start
// sequence stays the same.
Ponteva_Parameters::Ponteva_Parameters (const FakeHostFactory& makeFakeHost)
{
    StartPlugin (makeFakeHost);
}

void Ponteva_Parameters::StartPlugin (const FakeHostFactory& makeFakeHost)
{
    CLog& log = Logger();

    std::string configuration;
    // The configuration is read again for each new instance, so an edited log.conf takes effect
    // with the next one.
    if (CSingleton<Resources>::GetInstance()->FindFileInOwnFolder ("log.conf", configuration))
    {
        log.LoadConf (configuration);
        log.Log (kFakeHost, LogLevel::Info, "Config file : ", configuration);
    }

    log.Log (kFakeHost, LogLevel::Notice, "########################################");
    log.Log (kFakeHost, LogLevel::Notice, "###########   Bundle Info   ############");
    log.Log (kFakeHost, LogLevel::Notice, "########################################");
    log.Log (kFakeHost, LogLevel::Notice, "## Bundle id           : ", BUNDLE_ID);
    log.Log (kFakeHost, LogLevel::Notice, "## AAX Wrapper Version : ", WRAPPER_VERSION);
    log.Log (kFakeHost, LogLevel::Notice, "## VST Plugin          : ", VST_PLUGIN_NAME);
    log.Log (kFakeHost, LogLevel::Notice, "## File extension      : ", PluginFileExtension());
    log.Log (kFakeHost, LogLevel::Notice, "## AAX Unique ID       : ", static_cast<uint32_t> (cWrapper_ProductID));
    log.Log (kFakeHost, LogLevel::Notice, "## Git Revision        : ", GIT_REVISION);
    log.Log (kFakeHost, LogLevel::Notice, "########################################");

    // The factory gets this object while it is still being constructed and before fakeHost is set,
    // so it must not count on GetFakeHost yet.
    fakeHost = makeFakeHost (*this);

    if (fakeHost == nullptr)
    {
        log.Log (kFakeHost, LogLevel::Error, "Fakehost null.");
        return;
    }

    if (! CheckPluginIdentity (*fakeHost))
    {
        // A refused plug-in is destroyed at once. The rest of the class then behaves as if none
        // had been found, and CreateEffect is never called on it.
        fakeHost.reset();
        return;
    }

    fakeHost->CreateEffect();
}

Ponteva_Parameters::~Ponteva_Parameters()
{
    CLog& log = Logger();
    constexpr const char* function = "Ponteva_Parameters::~Ponteva_Parameters";
    log.Log (kParameters, LogLevel::Info, QUARVEL_SOURCE_POSITION (function));

    if (fakeHost != nullptr)
    {
        // Quit comes before the object is destroyed, and the entries after each step show in the
        // log how far a shutdown got.
        fakeHost->Quit();
        log.Log (kParameters, LogLevel::Info, QUARVEL_SOURCE_POSITION (function), " QUIT OK");
        fakeHost.reset();
        log.Log (kParameters, LogLevel::Info, QUARVEL_SOURCE_POSITION (function), " DELETE  OK");
        log.Log (kParameters, LogLevel::Info, QUARVEL_SOURCE_POSITION (function), " NULL  OK");
    }

    // The log stays: other instances, their render threads among them, may be writing to it.
    // It goes with the library.
}

//==============================================================================
// Parameters

AAX_Result Ponteva_Parameters::EffectInit()
{
    // The bypass parameter is made first and without regard to the plug-in, so an instance with no
    // plug-in still has it. It starts off, has two steps and can be automated.
    auto* bypass = new AAX_CParameter<bool> (kMasterBypassID, AAX_CString ("Master Bypass"), false,
                                             AAX_CBinaryTaperDelegate<bool>(),
                                             AAX_CBinaryDisplayDelegate<bool> ("bypass", "on"), true);
    bypass->SetNumberOfSteps (2);
    bypass->SetType (AAX_eParameterType_Discrete);
    mParameterManager.AddParameter (bypass);
    // Links the parameter to the context field: a change of the bypass reaches the render callback
    // as a packet for kField_Bypass.
    mPacketDispatcher.RegisterPacket (kMasterBypassID, kField_Bypass);

    if (fakeHost == nullptr)
        return AAX_SUCCESS;

    CLog& log = Logger();
    const int32_t count = fakeHost->GetParameterCount();

    for (int32_t i = 0; i < count; ++i)
    {
        std::string name;
        float value = 0.0f;

        // A parameter that cannot be read is left out, and the others keep their index. If index 1
        // of three fails, the ids are "0" and "2".
        if (! fakeHost->GetParameter (i, name, value))
            continue;

        // The longest 32-bit number takes 11 characters with its sign, so 32 bytes leave ample
        // room for the terminator.
        char id[32] = {};
        // The decimal text is what parseParameterIndex later turns back into the plug-in's index,
        // so the two formats must change together.
        std::snprintf (id, sizeof (id), "%d", i);

        // The value read from the plug-in becomes the default. The linear range from 0 to 1 makes
        // the parameter's value equal to its normalized one, so no conversion is needed in either
        // direction.
        auto* parameter = new AAX_CParameter<float> (id, AAX_CString (name), value, AAX_CLinearTaperDelegate<float, 0> (0.0f, 1.0f),
                                                     AAX_CNumberDisplayDelegate<float, 2, 0>(), true);
        parameter->SetNumberOfSteps (kPluginParameterSteps);

        if (mParameterManager.AddParameter (parameter))
            log.Log (kParameters, LogLevel::Debug, "Ponteva_Parameters::EffectInit", " Add Parameter id:", id, " name:", name,
                     " value:", value, " uid=", mParameterManager.GetParameterByID (id)->Identifier());
    }

    // Reached only with a plug-in, and after the loop has read its parameters.
    fakeHost->SetupProcessing();
    return AAX_SUCCESS;
}

AAX_Result Ponteva_Parameters::UpdateParameterNormalizedValue (AAX_CParamID id, double value, AAX_EUpdateSource source)
{
    int32_t index = 0;

    // The bypass belongs to the adapter and is kept from the plug-in. Other ids must be known to
    // the parameter manager and be a plain index before the plug-in is asked about them.
    if (fakeHost != nullptr && mParameterManager.GetParameterByID (id) != nullptr && std::strcmp (id, kMasterBypassID) != 0
        && parseParameterIndex (id, index))
    {
        std::string name;
        float current = 0.0f;

        // What the plug-in holds already is never sent again: so its own automation, which
        // the host hands back, does not echo. A value it cannot tell is no value to compare.
        if (fakeHost->GetParameter (index, name, current) && static_cast<double> (current) != value && current != -1.0f)
        {
            Logger().Log (kParameters, LogLevel::Debug, "Ponteva_Parameters::UpdateParameterNormalizedValue", " Update parameter ",
                          name, " from ", current, " to ", value);
            // The change is handed over by two calls with the same index and value: one sets the
            // parameter, the other adds it to the input changes for processing.
            fakeHost->SetParamNormalized (index, value);
            fakeHost->AddInputChangeForProcessing (index, value);
        }
    }

    // The base class gets the value in every case, so the host's view of the parameter is updated
    // even when nothing was sent to the plug-in.
    return AAX_CEffectParameters::UpdateParameterNormalizedValue (id, value, source);
}

// Puts a pointer to this object into the private data block. The render callback reads it back to
// find its instance, so the block must hold exactly that pointer; other fields go to the base
// class.
AAX_Result Ponteva_Parameters::ResetFieldData (AAX_CFieldIndex field, void* data, uint32_t size)
{
    Logger().Log (kParameters, LogLevel::Info, "Ponteva_Parameters::ResetFieldData");

    if (field != kField_PrivateData)
        return AAX_CEffectParameters::ResetFieldData (field, data, size);

    if (data == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    // Clearing comes before the size test, so a block too small for the pointer is still left
    // zeroed when the call is refused.
    std::memset (data, 0, size);

    if (size < sizeof (Ponteva_Parameters*))
        return AAX_ERROR_INVALID_ARGUMENT;

    Ponteva_Parameters* self = this;
    // A byte copy makes no demand on the type or alignment of the untyped block.
    std::memcpy (data, &self, sizeof (self));
    return AAX_SUCCESS;
}

//==============================================================================
// State chunks

AAX_Result Ponteva_Parameters::GetNumberOfChunks (int32_t* count)
{
    const AAX_Result result = AAX_CEffectParameters::GetNumberOfChunks (count);

    // The count is raised only after the base class succeeded. The additional chunk is the
    // plug-in's state.
    if (result == AAX_SUCCESS)
        ++*count;

    return result;
}

AAX_Result Ponteva_Parameters::GetChunkIDFromIndex (int32_t index, AAX_CTypeID* chunkID)
{
    int32_t own = 0;
    // The base class's count is also the index of the plug-in's chunk: if the base has one chunk
    // at index 0, the state is at index 1. This has to agree with GetNumberOfChunks.
    AAX_CEffectParameters::GetNumberOfChunks (&own);

    if (index != own)
        return AAX_CEffectParameters::GetChunkIDFromIndex (index, chunkID);

    if (chunkID == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    *chunkID = cWrapper_ProductID;
    return AAX_SUCCESS;
}

AAX_Result Ponteva_Parameters::GetChunkSize (AAX_CTypeID chunkID, uint32_t* size)
{
    if (chunkID != cWrapper_ProductID)
        return AAX_CEffectParameters::GetChunkSize (chunkID, size);

    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    // Without a plug-in the chunk is empty.
    if (fakeHost == nullptr)
    {
        *size = 0;
        return AAX_SUCCESS;
    }

    // A null buffer asks the fake host for the size alone. GetChunk measures the same way before
    // it writes.
    int32_t stateSize = 0;
    if (! fakeHost->GetState (stateSize, nullptr))
        return AAX_ERROR_MALFORMED_CHUNK;

    *size = static_cast<uint32_t> (stateSize);
    return AAX_SUCCESS;
}

AAX_Result Ponteva_Parameters::GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk)
{
    CLog& log = Logger();

    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    log.Log (kParameters, LogLevel::Info, "Ponteva_Parameters::GetChunk", " IN ", static_cast<int32_t> (chunkID), " size = ", chunk->fSize);

    if (chunkID != cWrapper_ProductID)
        return AAX_CEffectParameters::GetChunk (chunkID, chunk);

    // Matches the size of 0 that GetChunkSize gives without a plug-in, so saving such an instance
    // succeeds with an empty chunk.
    if (fakeHost == nullptr)
    {
        chunk->fSize = 0;
        return AAX_SUCCESS;
    }

    // On entry fSize holds the room in the host's buffer; on success it is overwritten with the
    // bytes used.
    const int32_t room = chunk->fSize;
    int32_t size = 0;

    // The state is measured before anything is written. With a room of 900 bytes and a state of
    // 1000, the call is refused and the host's buffer stays as it was.
    if (! fakeHost->GetState (size, nullptr) || size > room)
    {
        log.Log (kParameters, LogLevel::Error, "Ponteva_Parameters::GetChunk", " refused: a state of ", size,
                 " bytes does not fit the room of ", room, " bytes");
        return AAX_ERROR_INVALID_ARGUMENT;
    }

    // What the fake host leaves unwritten of the state (the allowance behind the plug-in's
    // bytes) is stored as zeros, never as what the host's buffer held.
    std::memset (chunk->fData, 0, static_cast<size_t> (size));
    // The second call is given the whole room, not the measured size, because the state may have
    // changed in between. One that grew from 1000 to 1010 bytes still fits a room of 1024.
    size = room;

    if (! fakeHost->GetState (size, chunk->fData))
    {
        log.Log (kParameters, LogLevel::Error, "Ponteva_Parameters::GetChunk", " refused: the state grew to ", size, " bytes");
        return AAX_ERROR_INVALID_ARGUMENT;
    }

    // The size from the second call is the one reported, since that call wrote the data.
    chunk->fSize = size;
    log.Log (kParameters, LogLevel::Info, "Ponteva_Parameters::GetChunk", " OUT ", static_cast<int32_t> (chunkID), " size = ", chunk->fSize);
    return AAX_SUCCESS;
}

// Restores a chunk while the render callback is held off. The order matters: the restore is
// announced first and the running block waited for second, because a block could otherwise begin
// between the two steps. The hold applies to the base class's chunks as well.
AAX_Result Ponteva_Parameters::SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    // From here on the instance renders silence, and once the block in progress (if any) is
    // done, nothing of the plug-in runs on the render thread until the restore is over.
    restoring.fetch_add (1, std::memory_order_seq_cst);
    // The destructor withdraws the announcement on each way out, early returns included; one left
    // behind would silence the instance for good. A count, unlike a flag, stays above zero until
    // the last of several overlapping restores is done.
    struct Restored
    {
        std::atomic<int>& count;
        ~Restored() { count.fetch_sub (1, std::memory_order_seq_cst); }
    } restored { restoring };

    WaitForRender();

    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    CLog& log = Logger();
    log.Log (kParameters, LogLevel::Info, "Ponteva_Parameters::SetChunk", " IN ", static_cast<int32_t> (chunkID), " size = ", chunk->fSize);

    if (chunkID != cWrapper_ProductID)
        return AAX_CEffectParameters::SetChunk (chunkID, chunk);

    // Without a plug-in there is nothing to restore, and reporting success mirrors the empty chunk
    // that GetChunk stores.
    if (fakeHost == nullptr)
        return AAX_SUCCESS;

    // The size is tested first, so a chunk smaller than the allowance never reaches SetState.
    if (chunk->fSize < IFakeHost::kStateSizeAllowance || ! fakeHost->SetState (chunk->fSize, chunk->fData))
    {
        log.Log (kParameters, LogLevel::Error, "Ponteva_Parameters::SetChunk", " refused a chunk of ", chunk->fSize, " bytes");
        return AAX_ERROR_MALFORMED_CHUNK;
    }

    log.Log (kParameters, LogLevel::Info, "Ponteva_Parameters::SetChunk", " OUT ", static_cast<int32_t> (chunkID), " size = ", chunk->fSize);
    return AAX_SUCCESS;
}

//==============================================================================
// Render thread

bool Ponteva_Parameters::EnterRender() noexcept
{
    // Marked first, then the restore looked at: a restore that starts after this look waits
    // for the mark to go (both sides are sequentially consistent).
    rendering.fetch_add (1, std::memory_order_seq_cst);

    // Whichever side marks itself first is seen by the other. Either this load finds the restore
    // and the block backs out, or WaitForRender finds the rendering mark and waits for it.
    if (restoring.load (std::memory_order_seq_cst) == 0)
        return true;

    // The mark is withdrawn here, so a caller that got false must not call LeaveRender; the count
    // would drop below zero.
    rendering.fetch_sub (1, std::memory_order_release);
    return false;
}

// Polls every 100 microseconds, so the render thread has no lock to take and nobody to wake. It
// returns at once when no block is running. Called from inside a block of the same instance it
// would never return, because that block's own mark keeps the count above zero.
void Ponteva_Parameters::WaitForRender() const noexcept
{
    while (rendering.load (std::memory_order_seq_cst) != 0)
        std::this_thread::sleep_for (std::chrono::microseconds (100));
}
