#pragma once

#include "AAX.h"

/**
    The host's automation of one effect instance. A plug-in never sets an automatable
    parameter itself: it asks the host, and the host answers with
    UpdateParameterNormalizedValue, which sets it.
*/
class AAX_IAutomationDelegate
{
public:
    virtual AAX_Result PostSetValueRequest (AAX_CParamID parameter, double normalizedValue) = 0;

    /** The start of a gesture on the parameter (a knob held). */
    virtual AAX_Result PostTouchRequest (AAX_CParamID parameter) = 0;

    /** The end of a gesture. */
    virtual AAX_Result PostReleaseRequest (AAX_CParamID parameter) = 0;

protected:
    ~AAX_IAutomationDelegate() = default;
};
