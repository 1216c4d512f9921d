#pragma once

#include "AAX_IEffectParameters.h"
#include "CACFUnknown.h"

class AAX_CEffectParameters;

/**
    The host's side of an effect's parameters object: forwards every call to the effect's
    AAX_CEffectParameters and keeps any exception inside the library. It owns the effect
    object and releases it when the host releases this.
*/
class AAX_VEffectParameters : public AAX_IEffectParameters, public CACFUnknown
{
public:
    explicit AAX_VEffectParameters (AAX_CEffectParameters* effect);

    /** The effect object behind this. */
    AAX_CEffectParameters* Effect() const noexcept { return effect; }

    AAX_Result Initialize (AAX_IController* controller, AAX_IAutomationDelegate* automation) override;
    AAX_Result Uninitialize() override;
    AAX_Result GetNumberOfParameters (int32_t* count) override;
    AAX_Result GetParameterIDFromIndex (int32_t index, AAX_CString* identifier) override;
    AAX_Result GetParameterName (AAX_CParamID parameter, AAX_CString* name) override;
    AAX_Result GetParameterValueString (AAX_CParamID parameter, AAX_CString* text) override;
    AAX_Result GetParameterNormalizedValue (AAX_CParamID parameter, double* value) override;
    AAX_Result GetParameterDefaultNormalizedValue (AAX_CParamID parameter, double* value) override;
    AAX_Result GetParameterNumberOfSteps (AAX_CParamID parameter, int32_t* steps) override;
    AAX_Result GetParameterType (AAX_CParamID parameter, AAX_EParameterType* type) override;
    AAX_Result GetParameterIsAutomatable (AAX_CParamID parameter, bool* automatable) override;
    AAX_Result SetParameterNormalizedValue (AAX_CParamID parameter, double value) override;
    AAX_Result UpdateParameterNormalizedValue (AAX_CParamID parameter, double value, AAX_EUpdateSource source) override;
    AAX_Result GenerateCoefficients() override;
    AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, uint32_t size) override;
    AAX_Result GetNumberOfChunks (int32_t* count) override;
    AAX_Result GetChunkIDFromIndex (int32_t index, AAX_CTypeID* chunkID) override;
    AAX_Result GetChunkSize (AAX_CTypeID chunkID, uint32_t* size) override;
    AAX_Result GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) override;
    AAX_Result SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) override;

protected:
    ~AAX_VEffectParameters() override;
    bool InternalQueryInterface (const acfIID& iid, void** out) override;

private:
    AAX_CEffectParameters* const effect;
};

/** Deletes an effect's object: through its own reference count when it has one. */
template <typename Object>
void AAX_ReleaseEffectObject (Object* object)
{
    if (auto* counted = dynamic_cast<CACFUnknown*> (object))
        counted->Release();
    else
        delete object;
}
