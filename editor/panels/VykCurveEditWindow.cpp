/*
 * Lays out the curve pane with its buttons and carries requests between them. A curve button leads
 * through selectionChanged to selectCurve, which loads the pane and then marks the button; a tool
 * button sets the pane's tool. In the other direction the pane, through its tool listener, moves
 * the tool selection and enables undo and redo. The pane has to exist before the first
 * selectCurve, which uses it unchecked.
 */
#include "VykCurveEditWindow.h"

#include "ACloseButton.h"
#include "BitmapCache.h"
#include "VykBigCurveEdit.h"

#include <algorithm>

namespace vornix {

namespace {

constexpr long kBackgroundPicture = 4517;

struct Place
{
    int x;
    int y;
};

/** Where the window's contents stand, and the button table rows they show. */
constexpr Place kPane { 39, 49 };
constexpr int kPaneWidth = 401;
constexpr int kPaneHeight = 241;
constexpr Place kClose { 430, 6 };
constexpr int kCloseSize = 11;
constexpr int kUndoDescriptor = 12;
constexpr int kRedoDescriptor = 13;
constexpr Place kUndo { 40, 20 };
constexpr Place kRedo { 65, 20 };
constexpr int kFirstCurveDescriptor = 1;
constexpr Place kFirstCurveButton { 10, 50 };
constexpr int kCurveButtonStep = 25;
constexpr int kFirstToolDescriptor = 5;
constexpr Place kFirstToolButton { 100, 20 };
constexpr int kToolButtonStep = 25;

/** The buttons' ids, as the window tells them apart. */
constexpr int kCloseId = -1;
constexpr int kUndoId = 1;
constexpr int kRedoId = 2;

} // namespace

VykCurveEditWindow::VykCurveEditWindow (InstrumentInterface* instrumentInterface, GuiInterface* guiInterface, int curve)
    : AWindow (instrumentInterface, guiInterface), background (getCachedBitmap (kBackgroundPicture))
{
    // drawBackground makes the same test, so a missing picture gives both the fallback size and a
    // plain filled ground.
    if (background != nullptr && background->isLoaded())
        setBounds (0, 0, (int) background->getWidth(), (int) background->getHeight());
    else
        setBounds (0, 0, kFallbackWidth, kFallbackHeight);

    pane = new VykBigCurveEdit (instrument, kPaneWidth, kPaneHeight);
    pane->setPosition (kPane.x, kPane.y);
    addChild (pane);

    closeButton = new ACloseButton();
    closeButton->setBounds (kClose.x, kClose.y, kCloseSize, kCloseSize);
    closeButton->setId (kCloseId);
    closeButton->setListener (this);
    addChild (closeButton);

    // addButton may return null; the pointer is then kept as null, and setUndoEnabled and
    // setRedoEnabled test for it.
    const auto historyButton = [this] (int descriptor, Place at, int id) {
        AButton* button = addButton (descriptor, at.x, at.y);
        if (button != nullptr)
        {
            button->setId (id);
            button->setMomentary (true);
            button->setListener (this);
            // There is no edit to undo or redo yet; the pane's reports enable the button later.
            button->setEnabled (false);
        }
        return button;
    };
    undoButton = historyButton (kUndoDescriptor, kUndo, kUndoId);
    redoButton = historyButton (kRedoDescriptor, kRedo, kRedoId);

    // The id must be the curve number, because selectionChanged hands it straight to selectCurve.
    // Curve 2 uses descriptor 1 + 2 = 3 and stands at y = 50 + 2 * 25 = 100.
    for (int c = 0; c < trackingCurves::kCount; ++c)
        curveGroup.addButton (addButton (kFirstCurveDescriptor + c, kFirstCurveButton.x, kFirstCurveButton.y + c * kCurveButtonStep), c);
    for (int tool = 0; tool < ACurvePane::toolCount; ++tool)
        toolGroup.addButton (addButton (kFirstToolDescriptor + tool, kFirstToolButton.x + tool * kToolButtonStep, kFirstToolButton.y), tool);
    curveGroup.setShiftToggles (false);
    toolGroup.setShiftToggles (false);
    curveGroup.setListener (this);
    toolGroup.setListener (this);

    selectCurve (curve);
    toolGroup.setSelected (ACurvePane::freeDrawingTool, false);
    // Attached last, so the window gets no reports from the pane while the first curve and tool
    // are being set.
    pane->setToolListener (this);
}

VykCurveEditWindow::~VykCurveEditWindow()
{
    // The root must not go on drawing a window that is gone.
    if (APanel* shownBy = getParentPanel())
        shownBy->hidePopup (this);
    // Done in the destructor's body, while the button groups still exist: as members they are
    // destroyed after it.
    deleteAllChildren();
}

void VykCurveEditWindow::selectCurve (int curve)
{
    // A number out of range leaves both the pane and the curve buttons as they were.
    if (curve < 0 || curve >= trackingCurves::kCount)
        return;
    pane->selectCurve (trackingCurves::kWorldMin, trackingCurves::kWorldMax, trackingCurves::kWorldMin,
                       trackingCurves::kWorldMax, curve);
    curveGroup.selectById (curve);
}

void VykCurveEditWindow::aboutToShow()
{
    pane->endParable();
}

void VykCurveEditWindow::drawBackground (CDrawContext* context, const CRect& rect, CPoint offset, int alpha)
{
    if (background == nullptr || ! background->isLoaded())
    {
        // Without the clamp the cast would wrap: an alpha of 256 would become 0, and -1 would
        // become 255.
        CColor ground { 22, 24, 27, (unsigned char) std::clamp (alpha, 0, 255) };
        context->setFillColor (ground);
        context->fillRect (rect);
        return;
    }
    if (alpha >= 255)
        background->draw (context, rect, offset);
    else
        background->drawAlphaBlend (context, rect, offset, (unsigned char) std::max (alpha, 0));
}

//==============================================================================

void VykCurveEditWindow::buttonPressed (AButton* button, long)
{
    // Undo and redo share the ids 1 and 2 with curve and tool buttons. The two sets stay apart
    // because grouped buttons are handled in selectionChanged.
    switch (button->getId())
    {
        case kCloseId:
            hidePopup (this);
            break;
        case kUndoId:
            pane->undo();
            break;
        case kRedoId:
            pane->redo();
            break;
        default:
            break;
    }
}

void VykCurveEditWindow::selectionChanged (AButtonGroup* group, AButton* button, long)
{
    // The groups are told apart by address, since the ids in both start at 0.
    if (group == &curveGroup)
        selectCurve (button->getId());
    else if (group == &toolGroup)
        pane->selectTool (button->getId());
}

void VykCurveEditWindow::toolChanged (int tool)
{
    toolGroup.selectById (tool);
}

void VykCurveEditWindow::setUndoEnabled (bool enabled)
{
    if (undoButton != nullptr)
    {
        undoButton->setEnabled (enabled);
        undoButton->invalidate();
    }
}

void VykCurveEditWindow::setRedoEnabled (bool enabled)
{
    if (redoButton != nullptr)
    {
        redoButton->setEnabled (enabled);
        redoButton->invalidate();
    }
}

} // namespace vornix
