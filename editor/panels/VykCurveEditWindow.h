#pragma once

#include "ACurveToolListener.h"
#include "AButtonGroup.h"
#include "AWindow.h"

namespace vornix {

class ACloseButton;
class VykBigCurveEdit;

/**
    The curve window: the big curve pane on one of the four tracking curves, with a button
    per curve, a button per drawing tool, undo and redo, and a close box.

    The synthesizer panel creates it on the first request, keeps it and shows it as its
    popup (it never gives way to a value popup); selectCurve switches the curve it edits.
    A window deleted while shown first takes itself off the screen.
*/
class VykCurveEditWindow : public AWindow, public AButtonListener, public AButtonGroupListener, public ACurveToolListener
{
public:
    /** The window's size when its background picture is missing. */
    static constexpr int kFallbackWidth = 500;
    static constexpr int kFallbackHeight = 300;

    /** The window on curve (0 to 3), with the free drawing tool. */
    VykCurveEditWindow (InstrumentInterface* instrument, GuiInterface* gui, int curve);
    ~VykCurveEditWindow() override;

    /** Edits curve (0 to 3), with a fresh undo history; the curve buttons follow. */
    void selectCurve (int curve);

    VykBigCurveEdit* getEditPane() const noexcept { return pane; }

    //==============================================================================
    // AWindow

    bool isTransient() override { return false; }
    /** A parable left waiting for its bend when the window was closed is dropped. */
    void aboutToShow() override;
    void drawBackground (CDrawContext* context, const CRect& rect, CPoint offset, int alpha) override;

    //==============================================================================
    // The buttons and the pane

    /** The close box hides the window; undo and redo act on the pane. */
    void buttonPressed (AButton* button, long buttons) override;
    void buttonReleased (AButton*, long) override {}
    /** The curve buttons choose the curve, the tool buttons the tool. */
    void selectionChanged (AButtonGroup* group, AButton* button, long buttons) override;
    void selectionToggled (AButtonGroup*, AButton*, long) override {}
    void toolChanged (int tool) override;
    void setUndoEnabled (bool enabled) override;
    void setRedoEnabled (bool enabled) override;

private:
    CBitmap* background;
    VykBigCurveEdit* pane = nullptr;
    ACloseButton* closeButton = nullptr;
    AButton* undoButton = nullptr;
    AButton* redoButton = nullptr;
    AButtonGroup curveGroup;
    AButtonGroup toolGroup;
};

} // namespace vornix
