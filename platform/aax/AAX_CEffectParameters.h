#pragma once

#include "AAX.h"
#include "AAX_CChunkDataParser.h"
#include "AAX_CPacketDispatcher.h"
#include "AAX_CParameterManager.h"

class AAX_CString;
class AAX_IAutomationDelegate;
class AAX_IController;
struct AAX_SPlugInChunk;

/**
    The base of an effect's parameters object: it keeps the parameters (the parameter
    manager), carries their values into the algorithm context (the packet dispatcher) and
    stores them all in the parameter chunk, kAAX_ParameterChunkID (with the chunk parser).

    An effect derives from it (and from CACFUnknown, through which the host deletes it),
    creates its parameters in EffectInit and overrides what it handles itself, calling the
    base for the rest.
*/
class AAX_CEffectParameters
{
public:
    AAX_CEffectParameters();
    virtual ~AAX_CEffectParameters();

    AAX_CEffectParameters (const AAX_CEffectParameters&) = delete;
    AAX_CEffectParameters& operator= (const AAX_CEffectParameters&) = delete;

    /** Connects to the host, then runs EffectInit and marks every packet for sending. */
    virtual AAX_Result Initialize (AAX_IController* controller, AAX_IAutomationDelegate* automation);
    virtual AAX_Result Uninitialize();

    /** Asks the host for a new value; a parameter the host does not automate is set at once. */
    virtual AAX_Result SetParameterNormalizedValue (AAX_CParamID parameter, double value);

    /** Sets the parameter and marks its packets. */
    virtual AAX_Result UpdateParameterNormalizedValue (AAX_CParamID parameter, double value, AAX_EUpdateSource source);

    /** Clears the block. */
    virtual AAX_Result ResetFieldData (AAX_CFieldIndex field, void* data, uint32_t size);

    /** One chunk: the parameter chunk. */
    virtual AAX_Result GetNumberOfChunks (int32_t* count);
    virtual AAX_Result GetChunkIDFromIndex (int32_t index, AAX_CTypeID* chunkID);
    virtual AAX_Result GetChunkSize (AAX_CTypeID chunkID, uint32_t* size);
    virtual AAX_Result GetChunk (AAX_CTypeID chunkID, AAX_SPlugInChunk* chunk);

    /** Asks for every parameter value that the chunk holds, as SetParameterNormalizedValue
        does. A chunk that is not whole changes nothing. */
    virtual AAX_Result SetChunk (AAX_CTypeID chunkID, const AAX_SPlugInChunk* chunk);

    virtual AAX_Result GenerateCoefficients();

    /** The start and the end of a gesture on a parameter, passed to the host. */
    AAX_Result TouchParameter (AAX_CParamID parameter);
    AAX_Result ReleaseParameter (AAX_CParamID parameter);

    AAX_Result GetNumberOfParameters (int32_t* count) const;
    AAX_Result GetParameterIDFromIndex (int32_t index, AAX_CString* identifier) const;
    AAX_Result GetParameterName (AAX_CParamID parameter, AAX_CString* name) const;
    AAX_Result GetParameterValueString (AAX_CParamID parameter, AAX_CString* text) const;
    AAX_Result GetParameterNormalizedValue (AAX_CParamID parameter, double* value) const;
    AAX_Result GetParameterDefaultNormalizedValue (AAX_CParamID parameter, double* value) const;
    AAX_Result GetParameterNumberOfSteps (AAX_CParamID parameter, int32_t* steps) const;
    AAX_Result GetParameterType (AAX_CParamID parameter, AAX_EParameterType* type) const;
    AAX_Result GetParameterIsAutomatable (AAX_CParamID parameter, bool* automatable) const;

    /** The host's side of this instance; null before Initialize. */
    AAX_IController* Controller() const noexcept { return controller; }

protected:
    /** Creates the effect's parameters; called once by Initialize. */
    virtual AAX_Result EffectInit();

    AAX_CParameterManager mParameterManager;
    AAX_CPacketDispatcher mPacketDispatcher;
    AAX_CChunkDataParser mChunkParser;

private:
    /** Fills the chunk parser with every parameter's value. */
    void StoreParameters();

    AAX_IController* controller = nullptr;
    AAX_IAutomationDelegate* automation = nullptr;
};
