#pragma once

#include "AAX.h"
#include "ACF.h"

class AAX_CString;
class AAX_IController;
class AAX_IEffectParameters;
class AAX_IViewContainer;

/**
    An effect instance's GUI object as its host reaches it, made by the class factory of the
    effect's kAAX_ProcPtrID_Create_EffectGUI procedure. No call lets an exception out.
*/
class AAX_IEffectGUI : public virtual IACFUnknown
{
public:
    /** Connects the GUI to its instance's parameters object (of the same library) and its
        host; called once, first. */
    virtual AAX_Result Initialize (AAX_IEffectParameters* parameters, AAX_IController* controller) = 0;
    virtual AAX_Result Uninitialize() = 0;
    virtual AAX_Result NotificationReceived (AAX_CTypeID type, const void* data, uint32_t size) = 0;

    /** Attaches the host's window for the view; null takes it away. */
    virtual AAX_Result SetViewContainer (AAX_IViewContainer* container) = 0;

    /** Sets size to the view's size; leaves it alone when the view does not know it. */
    virtual AAX_Result GetViewSize (AAX_Point* size) = 0;
    virtual AAX_Result Draw (AAX_Rect* area) = 0;

    /** The host's periodic call on its user-interface thread. */
    virtual AAX_Result TimerWakeup() = 0;
    virtual AAX_Result ParameterUpdated (AAX_CParamID parameter) = 0;
    virtual AAX_Result GetCustomLabel (int32_t selector, AAX_CString* label) = 0;
    virtual AAX_Result SetControlHighlightInfo (AAX_CParamID parameter, bool highlighted, int32_t colour) = 0;

protected:
    ~AAX_IEffectGUI() = default;
};
