#pragma once

#include "AAX.h"
#include "ACF.h"

class AAX_CString;
class AAX_IAutomationDelegate;
class AAX_IController;
struct AAX_SPlugInChunk;

/**
    An effect instance's parameters object as its host reaches it, made by the class factory
    of the effect's kAAX_ProcPtrID_Create_EffectParameters procedure. No call lets an
    exception out: a failure inside the plug-in answers AAX_ERROR_UNHANDLED_EXCEPTION.
*/
class AAX_IEffectParameters : public virtual IACFUnknown
{
public:
    /** Connects the instance to its host and sets up its parameters; called once, first. */
    virtual AAX_Result Initialize (AAX_IController* controller, AAX_IAutomationDelegate* automation) = 0;

    /** Disconnects the instance from its host; called once, last. */
    virtual AAX_Result Uninitialize() = 0;

    virtual AAX_Result GetNumberOfParameters (int32_t* count) = 0;
    virtual AAX_Result GetParameterIDFromIndex (int32_t index, AAX_CString* identifier) = 0;
    virtual AAX_Result GetParameterName (AAX_CParamID parameter, AAX_CString* name) = 0;
    virtual AAX_Result GetParameterValueString (AAX_CParamID parameter, AAX_CString* text) = 0;
    virtual AAX_Result GetParameterNormalizedValue (AAX_CParamID parameter, double* value) = 0;
    virtual AAX_Result GetParameterDefaultNormalizedValue (AAX_CParamID parameter, double* value) = 0;
    virtual AAX_Result GetParameterNumberOfSteps (AAX_CParamID parameter, int32_t* steps) = 0;
    virtual AAX_Result GetParameterType (AAX_CParamID parameter, AAX_EParameterType* type) = 0;
    virtual AAX_Result GetParameterIsAutomatable (AAX_CParamID parameter, bool* automatable) = 0;

    /** Asks for a new value, as a plug-in's own control does: the request goes to the host's
        automation, which sets it through UpdateParameterNormalizedValue. */
    virtual AAX_Result SetParameterNormalizedValue (AAX_CParamID parameter, double value) = 0;

    /** Sets a parameter: the host's report of its new value. */
    virtual AAX_Result UpdateParameterNormalizedValue (AAX_CParamID parameter, double value, AAX_EUpdateSource source) = 0;

    /** Posts the packets of the parameters changed since the last call; the host calls it
        before each render call. */
    virtual AAX_Result GenerateCoefficients() = 0;

    /** Fills a private data or data-in port block of a new instance's context. */
    virtual AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, uint32_t size) = 0;

    virtual AAX_Result GetNumberOfChunks (int32_t* count) = 0;
    virtual AAX_Result GetChunkIDFromIndex (int32_t index, AAX_CTypeID* chunkID) = 0;
    /** The data bytes the chunk needs behind its header. */
    virtual AAX_Result GetChunkSize (AAX_CTypeID chunkID, uint32_t* size) = 0;
    virtual AAX_Result GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk) = 0;
    virtual AAX_Result SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk) = 0;

protected:
    ~AAX_IEffectParameters() = default;
};
