#pragma once

#include "AEffGUIEditor.h"
#include "EditorOperations.h"
#include "vstgui.h"

namespace vornix::test {

/**
    A demo of the editor platform for the tests: a frame the size of the editor's first page
    with the skin behind it, the toolbar's controls at their places (buttons, menus with
    nested sub-menus, name fields, the activity lamp) and a few of the panel's pictures. A
    host opens it through the plug-in's editor requests, as it will open the real editor.
*/
class DemoEditor final : public AEffGUIEditor, public NullEditor, public CControlListener
{
public:
    static constexpr CCoord width = 920;
    static constexpr CCoord height = 527;

    explicit DemoEditor (AudioEffect* effect);
    ~DemoEditor() override;

    bool open (void* systemWindow) override;
    void close() override;
    void idle() override;
    bool onWheel (float distance) override;

    // EditorOperations: the demo's window is the editor itself.
    AEffEditor* getWindow() override { return this; }

    // CControlListener
    void valueChanged (CControl* control) override;

private:
    void addToolbar();
    void addPanelPictures();

    CTooltipSupport* tooltips = nullptr;
};

} // namespace vornix::test
