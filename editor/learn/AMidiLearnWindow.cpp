/*
 * Frames the learn panel as a popup with a title bar and a close button, and places it beside the
 * widget whose parameter is being set up. showNextTo builds the window, picks its side, shows it
 * in the widget's parent panel and returns it to the caller. Closing hides the popup and then
 * tells the panel, but does not delete the window, so its holder still has to.
 */
#include "AMidiLearnWindow.h"

#include "AAssignableComponent.h"
#include "AMidiLearnPanel.h"
#include "BitmapCache.h"
#include "InstrumentInterface.h"

namespace vornix {

namespace {

constexpr long kWindowPicture = 99005;
constexpr long kClosePicture = 99004;
constexpr int kCloseSize = 12;
constexpr int kTitleSize = 12;
/** The panel's place: the window's border and title bar around it. */
constexpr int kBorder = 4;
constexpr int kTitleHeight = 16;
/** Widgets up to here from the panel's left (top) edge get the window to their right
    (below them). */
constexpr int kRightOfWidgetsUpTo = 500;
constexpr int kBelowWidgetsUpTo = 160;

} // namespace

AMidiLearnWindow* AMidiLearnWindow::showNextTo (InstrumentInterface* instrument, AComponent* widget, int parameter,
                                                int minimumParameter, int maximumParameter)
{
    auto* window = new AMidiLearnWindow (instrument, parameter, minimumParameter, maximumParameter);
    // With no widget there is nothing to stand beside: the window is returned without being
    // positioned or shown.
    if (widget == nullptr)
        return window;

    // The absolute position decides the side, while the result is in the widget's own coordinates,
    // since the popup goes into the widget's parent panel. The window is 280 wide: a widget 40
    // wide at 100 puts it at 140, and one at 520 puts it at 520 - 280 = 240.
    const int px = widget->getAbsoluteX (false) <= kRightOfWidgetsUpTo ? widget->x + widget->width : widget->x - window->width;
    const int py = widget->getAbsoluteY (false) <= kBelowWidgetsUpTo ? widget->y + widget->height : widget->y - window->height;
    window->setPosition (px, py);
    if (APanel* panel = widget->getParentPanel())
        panel->showPopup (window);
    // The cast gives null for a widget of another kind, which is then left unmarked.
    if (auto* assignable = dynamic_cast<AAssignableComponent*> (widget))
        assignable->setDragged (true);
    return window;
}

AMidiLearnWindow::AMidiLearnWindow (InstrumentInterface* instrument, int parameter, int minimumParameter, int maximumParameter)
    : AWindow (instrument, instrument != nullptr ? instrument->getGuiInterface() : nullptr),
      panel (new AMidiLearnPanel (instrument, parameter, minimumParameter, maximumParameter)),
      background (getCachedBitmap (kWindowPicture)),
      closeButtonLook (getCachedBitmap (kClosePicture), 13, 13),
      closeButton (new AButton (&closeButtonLook, instrument))
{
    // Gives 272 + 8 = 280 by 94 + 16 + 4 = 114; showNextTo relies on this size being set by the
    // constructor.
    width = panel->width + 2 * kBorder;
    height = panel->height + kTitleHeight + kBorder;
    panel->setPosition (kBorder, kTitleHeight);
    // The button starts at 264 and ends at 276, which leaves the border's 4 free on the right.
    closeButton->setBounds (width - 16, 2, kCloseSize, kCloseSize);
    closeButton->setListener (this);
    addChild (panel);
    addChild (closeButton);
}

AMidiLearnWindow::~AMidiLearnWindow()
{
    // Deletes the panel and the close button, both added as children, while the button's look
    // still exists.
    deleteAllChildren();
}

void AMidiLearnWindow::draw (CDrawContext* context, int originX, int originY)
{
    // The picture and the children first: the title stands clear of the children.
    APanel::draw (context, originX, originY);
    context->setFontColor (kWhiteCColor);
    context->setFont (kNormalFont, kTitleSize, kNormalFace);
    context->drawString ("MIDI Control Setup", CRect (originX, originY, originX + 132, originY + kTitleHeight), 0, kCenterText);
}

void AMidiLearnWindow::drawBackground (CDrawContext* context, const CRect& rect, CPoint offset, int)
{
    // The window's picture lies under its panel and every child drawn alone.
    if (background != nullptr)
        background->draw (context, rect, offset);
}

void AMidiLearnWindow::buttonPressed (AButton* button, long)
{
    if (button == closeButton)
        close();
}

void AMidiLearnWindow::close()
{
    // A window that was not shown has no parent panel to hide it from, yet its panel is still
    // told. The window must outlive hidePopup, because panel is used afterwards.
    if (APanel* shownIn = getParentPanel())
        shownIn->hidePopup (this);
    panel->onClose();
}

} // namespace vornix
