/*
 * Connects the host's view to the fake host of the instance. CreateViewContainer looks the fake
 * host up through the effect parameters, and the size, timer and closing calls then use the stored
 * pointer. The parameters object owns the fake host; this class borrows it and never deletes it.
 */
#include "CWrapperGUI.h"

#include "IFakeHost.h"
#include "Log.h"
#include "Ponteva_Parameters.h"

using namespace Quarvel;

namespace {

constexpr const char* kCategory = "gui";

} // namespace

AAX_CEffectGUI* CWrapperGUI::Create()
{
    Logger().Log (kCategory, LogLevel::Debug, "create gui aax callback");
    return new CWrapperGUI();
}

CWrapperGUI::CWrapperGUI()
{
    Logger().Log (kCategory, LogLevel::Debug, "CWrapperGUI::CTOR");
}

CWrapperGUI::~CWrapperGUI()
{
    Logger().Log (kCategory, LogLevel::Debug, "CWrapperGUI::DTOR");
}

void CWrapperGUI::CreateViewContents()
{
    Logger().Log (kCategory, LogLevel::Debug, "CWrapperGUI::CreateViewContents");
}

void CWrapperGUI::CreateViewContainer()
{
    Logger().Log (kCategory, LogLevel::Debug, "CWrapperGUI::CreateViewContainer");

    auto* parameters = dynamic_cast<Ponteva_Parameters*> (GetEffectParameters());
    // The pointer stays null when the parameters are of another type or the instance has no
    // plug-in. The other methods test for that, so the view then simply stays empty.
    fakeHost = parameters != nullptr ? parameters->GetFakeHost() : nullptr;

    if (fakeHost != nullptr)
        fakeHost->CreateGUI (GetViewContainer());
}

void CWrapperGUI::DeleteViewContainer()
{
    Logger().Log (kCategory, LogLevel::Debug, "CWrapperGUI::DeleteViewContainer");

    // The pointer is kept, so size queries and timer calls still reach the fake host after the
    // editor has closed.
    if (fakeHost != nullptr)
        fakeHost->CloseEditor();
}

AAX_Result CWrapperGUI::GetViewSize (AAX_Point* size)
{
    Logger().Log (kCategory, LogLevel::Debug, "CWrapperGUI::GetViewSize");

    if (fakeHost != nullptr && size != nullptr)
        fakeHost->GetViewSize (size->horz, size->vert);

    return AAX_SUCCESS;
}

AAX_Result CWrapperGUI::TimerWakeup()
{
    if (fakeHost != nullptr)
        fakeHost->TimerWakeup();

    return AAX_SUCCESS;
}
