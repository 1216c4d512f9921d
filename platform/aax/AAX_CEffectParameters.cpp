/*
 * Keeps an effect's parameters in step with the host, the algorithm and saved state. A new value
 * either goes to the host's automation as a request or straight to UpdateParameterNormalizedValue,
 * which stores it and marks its packets; GenerateCoefficients later posts the marked ones. Chunks
 * save normalised values by parameter identifier and restore them along the same path as any other
 * change. Initialize must come first, since it connects the dispatcher that EffectInit needs for
 * registering packets.
 */
#include "AAX_CEffectParameters.h"

#include "AAX_CString.h"
#include "AAX_IAutomationDelegate.h"
#include "AAX_SPlugInChunk.h"

#include <cmath>
#include <cstring>

AAX_CEffectParameters::AAX_CEffectParameters() = default;

AAX_CEffectParameters::~AAX_CEffectParameters() = default;

AAX_Result AAX_CEffectParameters::Initialize (AAX_IController* hostController, AAX_IAutomationDelegate* hostAutomation)
{
    controller = hostController;
    automation = hostAutomation;
    // Must precede EffectInit: RegisterPacket refuses every parameter while the dispatcher has no
    // manager.
    mPacketDispatcher.Initialize (controller, &mParameterManager);

    const AAX_Result result = EffectInit();
    // Comes after EffectInit so that the packets registered there are included, and the algorithm
    // gets its starting values at the first dispatch.
    mPacketDispatcher.SetAllDirty();
    return result;
}

AAX_Result AAX_CEffectParameters::Uninitialize()
{
    // With a null controller, a later Dispatch returns an error instead of posting to a host that
    // is gone. The registrations stay.
    mPacketDispatcher.Initialize (nullptr, &mParameterManager);
    controller = nullptr;
    automation = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::EffectInit()
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetParameterNormalizedValue (AAX_CParamID parameter, double value)
{
    const AAX_IParameter* found = mParameterManager.GetParameterByID (parameter);

    if (found == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    if (std::isnan (value))
        return AAX_ERROR_INVALID_ARGUMENT;

    // Here the value is only requested: the stored one stays as it is until
    // UpdateParameterNormalizedValue is called. Without an automation delegate, or for a parameter
    // that is not automatable, the update happens at once.
    if (automation != nullptr && found->Automatable())
        return automation->PostSetValueRequest (parameter, value);

    return UpdateParameterNormalizedValue (parameter, value, AAX_eUpdateSource_Unspecified);
}

AAX_Result AAX_CEffectParameters::UpdateParameterNormalizedValue (AAX_CParamID parameter, double value, AAX_EUpdateSource)
{
    AAX_IParameter* found = mParameterManager.GetParameterByID (parameter);

    if (found == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    // AAX_CParameter ignores NaN without a report, so without this check the caller would see
    // success for a value that was never stored.
    if (std::isnan (value))
        return AAX_ERROR_INVALID_ARGUMENT;

    // Store first, mark second. Dispatch clears the mark before it reads the value, so in the
    // opposite order it could send the old value and leave the new one unmarked.
    found->SetNormalizedValue (value);
    mPacketDispatcher.SetDirty (parameter);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ResetFieldData (AAX_CFieldIndex, void* data, uint32_t size)
{
    if (data == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    std::memset (data, 0, size);
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfChunks (int32_t* count)
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    *count = 1;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunkIDFromIndex (int32_t index, AAX_CTypeID* chunkID)
{
    if (chunkID == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    if (index != 0)
        return AAX_ERROR_INVALID_CHUNK_INDEX;

    *chunkID = kAAX_ParameterChunkID;
    return AAX_SUCCESS;
}

// Values go in under their identifiers, not their positions, so a stored chunk does not depend on
// the order of the parameters.
void AAX_CEffectParameters::StoreParameters()
{
    // Drops what an earlier store or SetChunk left in the parser.
    mChunkParser.Clear();

    for (int32_t i = 0; i < mParameterManager.NumParameters(); ++i)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter (i);
        mChunkParser.AddDouble (parameter->Identifier(), parameter->GetNormalizedValue());
    }
}

// Builds the whole chunk just to measure it. The host uses the size to make room before it calls
// GetChunk.
AAX_Result AAX_CEffectParameters::GetChunkSize (AAX_CTypeID chunkID, uint32_t* size)
{
    if (size == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    if (chunkID != kAAX_ParameterChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;

    StoreParameters();
    *size = static_cast<uint32_t> (mChunkParser.GetChunkData().size());
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk)
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    if (chunkID != kAAX_ParameterChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;

    // Built again rather than reused from GetChunkSize, so the chunk holds the values of this
    // moment.
    StoreParameters();
    const std::vector<char> data = mChunkParser.GetChunkData();

    // The host made room for fSize bytes: never write past them.
    if (chunk->fSize < 0 || data.size() > static_cast<size_t> (chunk->fSize))
        return AAX_ERROR_INVALID_ARGUMENT;

    std::memcpy (chunk->fData, data.data(), data.size());
    // fSize is the room on entry and the bytes used on return: with room for 200 and 120 bytes of
    // data, it ends as 120. A refused call leaves the chunk untouched.
    chunk->fSize = static_cast<int32_t> (data.size());
    chunk->fChunkID = chunkID;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    if (chunk == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    if (chunkID != kAAX_ParameterChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;

    // The sign is tested before the cast, which would turn -1 into a huge length. Loading finishes
    // before the loop below starts, so a malformed chunk fails with no parameter changed.
    if (chunk->fSize < 0 || ! mChunkParser.LoadChunk (chunk->fData, static_cast<size_t> (chunk->fSize)))
        return AAX_ERROR_MALFORMED_CHUNK;

    // Walks the parameters, not the chunk's entries: a parameter the chunk lacks keeps its value,
    // and an entry with an unknown identifier is ignored.
    for (int32_t i = 0; i < mParameterManager.NumParameters(); ++i)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter (i);
        double value = 0.0;

        // Goes through SetParameterNormalizedValue, so automatable parameters become requests to
        // the host when automation is connected.
        if (mChunkParser.FindDouble (parameter->Identifier(), &value) && ! std::isnan (value))
            SetParameterNormalizedValue (parameter->Identifier(), value);
    }

    return AAX_SUCCESS;
}

// Sends the values marked since the last call; a failed post comes back as the result.
AAX_Result AAX_CEffectParameters::GenerateCoefficients()
{
    return mPacketDispatcher.Dispatch();
}

AAX_Result AAX_CEffectParameters::TouchParameter (AAX_CParamID parameter)
{
    if (mParameterManager.GetParameterByID (parameter) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    // Without an automation delegate there is no one to tell, which counts as success.
    return automation != nullptr ? automation->PostTouchRequest (parameter) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::ReleaseParameter (AAX_CParamID parameter)
{
    if (mParameterManager.GetParameterByID (parameter) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    return automation != nullptr ? automation->PostReleaseRequest (parameter) : AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetNumberOfParameters (int32_t* count) const
{
    if (count == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectParameters::GetParameterIDFromIndex (int32_t index, AAX_CString* identifier) const
{
    const AAX_IParameter* parameter = mParameterManager.GetParameter (index);

    if (identifier == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    identifier->Set (parameter->Identifier());
    return AAX_SUCCESS;
}

namespace {

/** Runs a query on the parameter of that id, when there is one and the answer has a place. */
template <typename Out, typename Query>
AAX_Result queryParameter (const AAX_CParameterManager& manager, AAX_CParamID id, Out* out, Query query)
{
    // Tested before the lookup, so a null destination is reported even when the id is unknown too.
    // The query then gets references that are both valid.
    if (out == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    const AAX_IParameter* parameter = manager.GetParameterByID (id);

    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    return query (*parameter, *out);
}

} // namespace

AAX_Result AAX_CEffectParameters::GetParameterName (AAX_CParamID id, AAX_CString* name) const
{
    return queryParameter (mParameterManager, id, name, [] (const AAX_IParameter& p, AAX_CString& out)
                           { out = p.Name(); return AAX_SUCCESS; });
}

// A value that the display delegate cannot turn into text is reported as an invalid argument.
AAX_Result AAX_CEffectParameters::GetParameterValueString (AAX_CParamID id, AAX_CString* text) const
{
    return queryParameter (mParameterManager, id, text, [] (const AAX_IParameter& p, AAX_CString& out)
                           { return p.GetValueString (&out) ? AAX_SUCCESS : AAX_ERROR_INVALID_ARGUMENT; });
}

AAX_Result AAX_CEffectParameters::GetParameterNormalizedValue (AAX_CParamID id, double* value) const
{
    return queryParameter (mParameterManager, id, value, [] (const AAX_IParameter& p, double& out)
                           { out = p.GetNormalizedValue(); return AAX_SUCCESS; });
}

AAX_Result AAX_CEffectParameters::GetParameterDefaultNormalizedValue (AAX_CParamID id, double* value) const
{
    return queryParameter (mParameterManager, id, value, [] (const AAX_IParameter& p, double& out)
                           { out = p.GetNormalizedDefaultValue(); return AAX_SUCCESS; });
}

AAX_Result AAX_CEffectParameters::GetParameterNumberOfSteps (AAX_CParamID id, int32_t* steps) const
{
    return queryParameter (mParameterManager, id, steps, [] (const AAX_IParameter& p, int32_t& out)
                           { out = static_cast<int32_t> (p.GetNumberOfSteps()); return AAX_SUCCESS; });
}

AAX_Result AAX_CEffectParameters::GetParameterType (AAX_CParamID id, AAX_EParameterType* type) const
{
    return queryParameter (mParameterManager, id, type, [] (const AAX_IParameter& p, AAX_EParameterType& out)
                           { out = p.GetType(); return AAX_SUCCESS; });
}

AAX_Result AAX_CEffectParameters::GetParameterIsAutomatable (AAX_CParamID id, bool* automatable) const
{
    return queryParameter (mParameterManager, id, automatable, [] (const AAX_IParameter& p, bool& out)
                           { out = p.Automatable(); return AAX_SUCCESS; });
}
