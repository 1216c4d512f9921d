/*
 * Stands between the host and the effect's parameters object: each call goes straight to the
 * method of the same name on the effect, inside AAX_Guard. The effect's own result code passes
 * through unchanged, and only a thrown exception is replaced by AAX_ERROR_UNHANDLED_EXCEPTION.
 * Arguments are handed on unchecked, so dealing with null pointers, unknown identifiers and bad
 * indexes is left to the effect. This object keeps no state of its own beyond the effect, which it
 * releases when it is destroyed.
 */
#include "AAX_VEffectParameters.h"

#include "AAX_CEffectParameters.h"
#include "AAX_Guard.h"

// Takes over the effect object, which must not be null: the forwarding calls dereference it
// without a test.
AAX_VEffectParameters::AAX_VEffectParameters (AAX_CEffectParameters* effectObject)
    : effect (effectObject)
{
}

AAX_VEffectParameters::~AAX_VEffectParameters()
{
    // An exception here could only come from the effect's destructor, which has no one to
    // report it to.
    AAX_Guard ([this] { AAX_ReleaseEffectObject (effect); return AAX_SUCCESS; });
}

bool AAX_VEffectParameters::InternalQueryInterface (const acfIID& iid, void** out)
{
    // Other interface ids fall through to the base class. The cast fixes which base's address the
    // host receives, since this class is reached through an untyped pointer.
    if (iid == IID_AAX_IEffectParameters)
    {
        *out = static_cast<AAX_IEffectParameters*> (this);
        return true;
    }

    return CACFUnknown::InternalQueryInterface (iid, out);
}

AAX_Result AAX_VEffectParameters::Initialize (AAX_IController* controller, AAX_IAutomationDelegate* automation)
{
    // AAX_Guard runs the lambda before it returns, so capturing the arguments by reference is
    // sound here and in the calls below.
    return AAX_Guard ([&] { return effect->Initialize (controller, automation); });
}

AAX_Result AAX_VEffectParameters::Uninitialize()
{
    return AAX_Guard ([&] { return effect->Uninitialize(); });
}

AAX_Result AAX_VEffectParameters::GetNumberOfParameters (int32_t* count)
{
    return AAX_Guard ([&] { return effect->GetNumberOfParameters (count); });
}

AAX_Result AAX_VEffectParameters::GetParameterIDFromIndex (int32_t index, AAX_CString* identifier)
{
    return AAX_Guard ([&] { return effect->GetParameterIDFromIndex (index, identifier); });
}

AAX_Result AAX_VEffectParameters::GetParameterName (AAX_CParamID parameter, AAX_CString* name)
{
    return AAX_Guard ([&] { return effect->GetParameterName (parameter, name); });
}

AAX_Result AAX_VEffectParameters::GetParameterValueString (AAX_CParamID parameter, AAX_CString* text)
{
    return AAX_Guard ([&] { return effect->GetParameterValueString (parameter, text); });
}

AAX_Result AAX_VEffectParameters::GetParameterNormalizedValue (AAX_CParamID parameter, double* value)
{
    return AAX_Guard ([&] { return effect->GetParameterNormalizedValue (parameter, value); });
}

AAX_Result AAX_VEffectParameters::GetParameterDefaultNormalizedValue (AAX_CParamID parameter, double* value)
{
    return AAX_Guard ([&] { return effect->GetParameterDefaultNormalizedValue (parameter, value); });
}

AAX_Result AAX_VEffectParameters::GetParameterNumberOfSteps (AAX_CParamID parameter, int32_t* steps)
{
    return AAX_Guard ([&] { return effect->GetParameterNumberOfSteps (parameter, steps); });
}

AAX_Result AAX_VEffectParameters::GetParameterType (AAX_CParamID parameter, AAX_EParameterType* type)
{
    return AAX_Guard ([&] { return effect->GetParameterType (parameter, type); });
}

AAX_Result AAX_VEffectParameters::GetParameterIsAutomatable (AAX_CParamID parameter, bool* automatable)
{
    return AAX_Guard ([&] { return effect->GetParameterIsAutomatable (parameter, automatable); });
}

AAX_Result AAX_VEffectParameters::SetParameterNormalizedValue (AAX_CParamID parameter, double value)
{
    return AAX_Guard ([&] { return effect->SetParameterNormalizedValue (parameter, value); });
}

AAX_Result AAX_VEffectParameters::UpdateParameterNormalizedValue (AAX_CParamID parameter, double value, AAX_EUpdateSource source)
{
    return AAX_Guard ([&] { return effect->UpdateParameterNormalizedValue (parameter, value, source); });
}

AAX_Result AAX_VEffectParameters::GenerateCoefficients()
{
    // The host makes this call before each render call, so work added to the effect's version is
    // paid for once per block.
    return AAX_Guard ([&] { return effect->GenerateCoefficients(); });
}

AAX_Result AAX_VEffectParameters::ResetFieldData (AAX_CFieldIndex field, void* data, uint32_t size)
{
    return AAX_Guard ([&] { return effect->ResetFieldData (field, data, size); });
}

AAX_Result AAX_VEffectParameters::GetNumberOfChunks (int32_t* count)
{
    return AAX_Guard ([&] { return effect->GetNumberOfChunks (count); });
}

AAX_Result AAX_VEffectParameters::GetChunkIDFromIndex (int32_t index, AAX_CTypeID* chunkID)
{
    return AAX_Guard ([&] { return effect->GetChunkIDFromIndex (index, chunkID); });
}

AAX_Result AAX_VEffectParameters::GetChunkSize (AAX_CTypeID chunkID, uint32_t* size)
{
    // The size leaves out the 56-byte header: for a chunk with 100 data bytes the answer is 100,
    // while the host's block takes 156.
    return AAX_Guard ([&] { return effect->GetChunkSize (chunkID, size); });
}

AAX_Result AAX_VEffectParameters::GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk)
{
    // On entry the chunk's fSize holds the room for data behind the header. It reaches the effect
    // untouched, so the effect has to read it before writing its own size there.
    return AAX_Guard ([&] { return effect->GetChunk (chunkID, chunk); });
}

AAX_Result AAX_VEffectParameters::SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk)
{
    return AAX_Guard ([&] { return effect->SetChunk (chunkID, chunk); });
}
