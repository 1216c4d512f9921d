#pragma once

#include <AAX_CEffectGUI.h>
#include <CACFUnknown.h>

namespace Quarvel {
class IFakeHost;
}

/**
    The effect's GUI object: it draws nothing of its own. It hands the host's view container
    to the fake host of its instance, which opens the wrapped plug-in's editor inside it,
    passes on the size queries and the host's periodic timer, and closes the editor when the
    container goes.

    All of it runs on the host's user-interface thread.
*/
class CWrapperGUI : public AAX_CEffectGUI, public CACFUnknown
{
public:
    /** The creation procedure of the effect description. */
    static AAX_CEffectGUI* Create();

    CWrapperGUI();
    ~CWrapperGUI() override;

    /** The plug-in editor's size; left as the host passed it while no fake host is known. */
    AAX_Result GetViewSize (AAX_Point* size) override;

    AAX_Result Draw (AAX_Rect*) override { return AAX_SUCCESS; }
    AAX_Result TimerWakeup() override;
    AAX_Result SetControlHighlightInfo (AAX_CParamID, bool, int32_t) override { return AAX_SUCCESS; }

protected:
    void CreateViewContents() override;

    /** Opens the plug-in's editor in the container just attached. */
    void CreateViewContainer() override;

    /** Closes the plug-in's editor; the fake host stays known. */
    void DeleteViewContainer() override;

private:
    Quarvel::IFakeHost* fakeHost = nullptr;
};
