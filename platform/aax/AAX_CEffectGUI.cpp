/*
 * Gives effect GUIs their default behaviour and runs the life of their view. Initialize stores the
 * parameters object and controller, SetViewContainer builds or removes the view as windows come
 * and go, and Uninitialize undoes both.
 */
#include "AAX_CEffectGUI.h"

#include "AAX_CEffectParameters.h"
#include "AAX_CString.h"

AAX_CEffectGUI::AAX_CEffectGUI() = default;

AAX_CEffectGUI::~AAX_CEffectGUI() = default;

AAX_Result AAX_CEffectGUI::Initialize (AAX_CEffectParameters* effectParameters, AAX_IController* hostController)
{
    parameters = effectParameters;
    controller = hostController;
    // Called after the members are set, so an override can already use GetEffectParameters and
    // GetController.
    CreateViewContents();
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Uninitialize()
{
    // Detaches first, while the parameters and controller are still set, because
    // DeleteViewContainer may need them.
    SetViewContainer (nullptr);
    parameters = nullptr;
    controller = nullptr;
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::NotificationReceived (AAX_CTypeID, const void*, uint32_t)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::SetViewContainer (AAX_IViewContainer* newContainer)
{
    // The old container is still the current one during this call, so an override can reach it
    // through GetViewContainer.
    if (container != nullptr)
        DeleteViewContainer();

    container = newContainer;

    if (container != nullptr)
    {
        CreateViewContainer();
        // Comes after the view exists, so that its controls receive the current values.
        UpdateAllParameters();
    }

    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::GetViewSize (AAX_Point*)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::Draw (AAX_Rect*)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::TimerWakeup()
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::ParameterUpdated (AAX_CParamID)
{
    return AAX_SUCCESS;
}

AAX_Result AAX_CEffectGUI::GetCustomLabel (int32_t, AAX_CString* label)
{
    return label != nullptr ? AAX_SUCCESS : AAX_ERROR_NULL_OBJECT;
}

AAX_Result AAX_CEffectGUI::SetControlHighlightInfo (AAX_CParamID, bool, int32_t)
{
    return AAX_SUCCESS;
}

void AAX_CEffectGUI::CreateViewContents()
{
}

void AAX_CEffectGUI::CreateViewContainer()
{
}

void AAX_CEffectGUI::DeleteViewContainer()
{
}

void AAX_CEffectGUI::UpdateAllParameters()
{
    if (parameters == nullptr)
        return;

    int32_t count = 0;
    parameters->GetNumberOfParameters (&count);

    for (int32_t i = 0; i < count; ++i)
    {
        AAX_CString id;
        if (parameters->GetParameterIDFromIndex (i, &id) == AAX_SUCCESS)
            ParameterUpdated (id.Get());
    }
}
