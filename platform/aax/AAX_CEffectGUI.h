#pragma once

#include "AAX.h"

class AAX_CEffectParameters;
class AAX_CString;
class AAX_IController;
class AAX_IViewContainer;

/**
    The base of an effect's GUI object. The kit calls CreateViewContents when the GUI is
    initialised, CreateViewContainer when the host attaches a window, and DeleteViewContainer
    when it takes it away (or the GUI ends while one is attached). An effect derives from it
    (and from CACFUnknown) and overrides what it draws and sizes.
*/
class AAX_CEffectGUI
{
public:
    AAX_CEffectGUI();
    virtual ~AAX_CEffectGUI();

    AAX_CEffectGUI (const AAX_CEffectGUI&) = delete;
    AAX_CEffectGUI& operator= (const AAX_CEffectGUI&) = delete;

    virtual AAX_Result Initialize (AAX_CEffectParameters* parameters, AAX_IController* controller);
    virtual AAX_Result Uninitialize();
    virtual AAX_Result NotificationReceived (AAX_CTypeID type, const void* data, uint32_t size);
    virtual AAX_Result SetViewContainer (AAX_IViewContainer* container);
    virtual AAX_Result GetViewSize (AAX_Point* size);
    virtual AAX_Result Draw (AAX_Rect* area);
    virtual AAX_Result TimerWakeup();
    virtual AAX_Result ParameterUpdated (AAX_CParamID parameter);
    virtual AAX_Result GetCustomLabel (int32_t selector, AAX_CString* label);
    virtual AAX_Result SetControlHighlightInfo (AAX_CParamID parameter, bool highlighted, int32_t colour);

    /** The instance's parameters object; null before Initialize. */
    AAX_CEffectParameters* GetEffectParameters() const noexcept { return parameters; }

    /** The host's window; null while none is attached. */
    AAX_IViewContainer* GetViewContainer() const noexcept { return container; }

    AAX_IController* GetController() const noexcept { return controller; }

protected:
    virtual void CreateViewContents();
    virtual void CreateViewContainer();
    virtual void DeleteViewContainer();

    /** Calls ParameterUpdated for every parameter of the instance. */
    virtual void UpdateAllParameters();

private:
    AAX_CEffectParameters* parameters = nullptr;
    AAX_IController* controller = nullptr;
    AAX_IViewContainer* container = nullptr;
};
