#pragma once

#include "AAX_IEffectGUI.h"
#include "CACFUnknown.h"

class AAX_CEffectGUI;

/**
    The host's side of an effect's GUI object: forwards every call to the effect's
    AAX_CEffectGUI and keeps any exception inside the library. It owns the effect's GUI and
    releases it when the host releases this.
*/
class AAX_VEffectGUI : public AAX_IEffectGUI, public CACFUnknown
{
public:
    explicit AAX_VEffectGUI (AAX_CEffectGUI* gui);

    AAX_Result Initialize (AAX_IEffectParameters* parameters, AAX_IController* controller) override;
    AAX_Result Uninitialize() override;
    AAX_Result NotificationReceived (AAX_CTypeID type, const void* data, uint32_t size) override;
    AAX_Result SetViewContainer (AAX_IViewContainer* container) override;
    AAX_Result GetViewSize (AAX_Point* size) override;
    AAX_Result Draw (AAX_Rect* area) override;
    AAX_Result TimerWakeup() override;
    AAX_Result ParameterUpdated (AAX_CParamID parameter) override;
    AAX_Result GetCustomLabel (int32_t selector, AAX_CString* label) override;
    AAX_Result SetControlHighlightInfo (AAX_CParamID parameter, bool highlighted, int32_t colour) override;

protected:
    ~AAX_VEffectGUI() override;
    bool InternalQueryInterface (const acfIID& iid, void** out) override;

private:
    AAX_CEffectGUI* const gui;
    /** The parameters object the GUI works with, held while the GUI is initialised. */
    AAX_IEffectParameters* parameters = nullptr;
};
