/*
 * Carries the host's GUI calls to the effect's own GUI object, each inside AAX_Guard so that an
 * exception comes back as a result code. Initialize ties the GUI to the effect behind a parameters
 * object and keeps a reference to that object. Uninitialize does not drop the reference; a later
 * Initialize or the destructor does.
 */
#include "AAX_VEffectGUI.h"

#include "AAX_CEffectGUI.h"
#include "AAX_Guard.h"
#include "AAX_VEffectParameters.h"

AAX_VEffectGUI::AAX_VEffectGUI (AAX_CEffectGUI* effectGUI)
    : gui (effectGUI)
{
}

AAX_VEffectGUI::~AAX_VEffectGUI()
{
    // The GUI was given the effect behind parameters, so it is released first, while that
    // reference still holds.
    AAX_Guard ([this] {
        AAX_ReleaseEffectObject (gui);
        if (parameters != nullptr)
            parameters->Release();
        return AAX_SUCCESS;
    });
}

bool AAX_VEffectGUI::InternalQueryInterface (const acfIID& iid, void** out)
{
    // The caller reads the untyped pointer as AAX_IEffectGUI, so the cast must pick that base's
    // address.
    if (iid == IID_AAX_IEffectGUI)
    {
        *out = static_cast<AAX_IEffectGUI*> (this);
        return true;
    }

    return CACFUnknown::InternalQueryInterface (iid, out);
}

AAX_Result AAX_VEffectGUI::Initialize (AAX_IEffectParameters* hostParameters, AAX_IController* controller)
{
    return AAX_Guard ([&] {
        // Only a parameters object of this same library can serve this GUI.
        auto* own = dynamic_cast<AAX_VEffectParameters*> (hostParameters);

        // The cast gives null for a null pointer as well as for a foreign object; either way an
        // earlier connection stays as it was.
        if (own == nullptr)
            return AAX_ERROR_NULL_OBJECT;

        // Adding before releasing matters when the same object comes in again: a sole reference
        // goes 1, 2, 1 instead of touching 0 in between.
        own->AddRef();
        if (parameters != nullptr)
            parameters->Release();
        parameters = own;

        return gui->Initialize (own->Effect(), controller);
    });
}

AAX_Result AAX_VEffectGUI::Uninitialize()
{
    return AAX_Guard ([&] { return gui->Uninitialize(); });
}

AAX_Result AAX_VEffectGUI::NotificationReceived (AAX_CTypeID type, const void* data, uint32_t size)
{
    return AAX_Guard ([&] { return gui->NotificationReceived (type, data, size); });
}

AAX_Result AAX_VEffectGUI::SetViewContainer (AAX_IViewContainer* container)
{
    return AAX_Guard ([&] { return gui->SetViewContainer (container); });
}

AAX_Result AAX_VEffectGUI::GetViewSize (AAX_Point* size)
{
    return AAX_Guard ([&] { return gui->GetViewSize (size); });
}

AAX_Result AAX_VEffectGUI::Draw (AAX_Rect* area)
{
    return AAX_Guard ([&] { return gui->Draw (area); });
}

AAX_Result AAX_VEffectGUI::TimerWakeup()
{
    return AAX_Guard ([&] { return gui->TimerWakeup(); });
}

AAX_Result AAX_VEffectGUI::ParameterUpdated (AAX_CParamID parameter)
{
    return AAX_Guard ([&] { return gui->ParameterUpdated (parameter); });
}

AAX_Result AAX_VEffectGUI::GetCustomLabel (int32_t selector, AAX_CString* label)
{
    return AAX_Guard ([&] { return gui->GetCustomLabel (selector, label); });
}

AAX_Result AAX_VEffectGUI::SetControlHighlightInfo (AAX_CParamID parameter, bool highlighted, int32_t colour)
{
    return AAX_Guard ([&] { return gui->SetControlHighlightInfo (parameter, highlighted, colour); });
}
