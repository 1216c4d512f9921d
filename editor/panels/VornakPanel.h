#pragma once

#include "ACablePanel.h"
#include "AParameterReceptor.h"

namespace vornix {

class Preferences;
class VornakGuiInterface;

/**
    The root of the editor's widget tree: the Vornak's whole face, 920 x 1,093 px, which the
    editor scrolls in the widget frame below the toolbar, holding the synthesizer panel at its
    top and the keyboard panel at its bottom. It draws the skin's picture behind everything it holds, carries the patch cables
    over all of it, and follows the editor-only parameters of the skin and of the cables'
    animation.

    A skin n (0 to 2) is picture 1000 + 100 n, 920 px wide; its first rows lie behind the
    toolbar, so the panel's top is the picture's row toolbarHeight.

    User-interface thread only.
*/
class VornakPanel : public ACablePanel, public AParameterReceptor
{
public:
    static constexpr int panelWidth = 920;
    static constexpr int panelHeight = 1093;
    /** The toolbar's height, above the widget frame. */
    static constexpr int toolbarHeight = 27;
    static constexpr int skinCount = 3;

    /** Listens to the skin, cable animation and view parameters. The skin is remembered in
        preferences. */
    VornakPanel (InstrumentInterface* instrument, VornakGuiInterface* gui, Preferences& preferences);
    ~VornakPanel() override;

    /** Applies the remembered skin (0 when the remembered one is not a skin). */
    void loadSkin();
    /** Shows skin n and remembers it; a value that is not a skin shows skin 0. */
    void setSkin (int n);
    int getSkin() const noexcept { return skin; }

    // AParameterReceptor
    void parameterChanged (int index, float value) override;
    void setLearnState (float) override {}

    // APanel
    void drawBackground (CDrawContext* context, const CRect& rect, CPoint offset, int alpha) override;

private:
    Preferences& preferences;
    CBitmap* background = nullptr;
    int skin = 0;
};

} // namespace vornix
