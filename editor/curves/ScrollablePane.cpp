/*
 * Shows a movable, zoomable window onto a rectangle of world coordinates, with scroll bars and
 * zoom sliders around it. Scroll and zoom are fractions from 0 to 1, from which the thumbs, the
 * conversions between pixels and world, and the drawing are worked out anew each time. A press is
 * sorted by zoneAt and sets one drag flag, which steers the following drags until the release
 * clears it; presses on the content go to the subclass's hooks in world coordinates. The subclass
 * draws through moveTo, lineTo and the colour setters, which act only while drawAt holds a
 * context.
 */
#include "ScrollablePane.h"

#include "WidgetFrame.h"

#include <algorithm>
#include <cmath>

namespace vornix {

namespace {

/** Zoom handles are this long along their bar. */
constexpr int kZoomHandleLength = 10;

/** A dragged pointer past the content's edge scrolls by 1 to 3 pixels' worth per event:
    1 at the edge, 0.1 more for every pixel beyond it. */
constexpr float kEdgeStep = 1.0f;
constexpr float kEdgeStepPerPixel = 0.1f;
// Reached 20 pixels past the edge: 1 + 20 * 0.1 = 3.
constexpr float kMaxEdgeStep = 3.0f;

const CColor kZoomSliderFill = MakeCColor (100, 100, 100);

/** p / span within 0 to 1; 0 when the span is empty (a thumb as long as its track), so no
    division by zero ever reaches a scroll position. */
float fractionOf (float p, float span) noexcept
{
    // The negated test also refuses a span that is not a number.
    if (! (span > 0.0f))
        return 0.0f;
    const float f = p / span;
    // A pointer dragged beyond the track stops at its end: 30 of 120 gives 0.25, 150 of 120 gives
    // 1.
    return std::isfinite (f) ? std::clamp (f, 0.0f, 1.0f) : 0.0f;
}

/** A pixel coordinate as the drawing uses it: truncated, and kept far enough inside int
    that no conversion overflows. */
CCoord toPixel (double value) noexcept
{
    constexpr double limit = 1.0e6;
    // A value that is not a number fails the comparison and goes to the lower limit, as minus
    // infinity does.
    if (! std::isfinite (value))
        return value > 0 ? (CCoord) limit : -(CCoord) limit;
    return (CCoord) std::clamp (value, -limit, limit);
}

bool inRange (float v, float low, float high) noexcept
{
    // The upper bound is excluded, so two zones that share an edge never both claim its pixel.
    return v >= low && v < high;
}

} // namespace

ScrollablePane::ScrollablePane (int w, int h, float newXMin, float newXMax, float newYMin, float newYMax,
                                int horizontalBar, int verticalBar, const Colours& paneColours)
    : xMin (newXMin),
      xMax (newXMax),
      yMin (newYMin),
      yMax (newYMax),
      horizontalBarHeight ((float) std::max (horizontalBar, 0)),
      verticalBarWidth ((float) std::max (verticalBar, 0)),
      colours (paneColours)
{
    // The view's size is worked out in setBounds from the bar sizes, which the initialisers have
    // already set.
    setBounds (0, 0, w, h);
}

ScrollablePane::~ScrollablePane()
{
    if (menu == nullptr)
        return;
    // A menu still on screen is closed before the pane gives up its reference to it.
    if (menuFrame != nullptr && menuFrame->getOpenOptionMenu() == menu)
        menuFrame->closeOptionMenu (false);
    menu->forget();
}

void ScrollablePane::setBounds (int newX, int newY, int newWidth, int newHeight)
{
    // The content gets what the bars leave: 300 pixels with a bar 12 wide give a view of 288.
    viewWidth = (float) newWidth - verticalBarWidth;
    viewHeight = (float) newHeight - horizontalBarHeight;
    AComponent::setBounds (newX, newY, newWidth, newHeight);
}

void ScrollablePane::setWorldRange (float newXMin, float newXMax, float newYMin, float newYMax)
{
    xMin = newXMin;
    xMax = newXMax;
    yMin = newYMin;
    yMax = newYMax;
    // A new world starts at its left end and in the middle of its height; the zooms stay as they
    // were.
    horizontalScroll = 0.0f;
    verticalScroll = 0.5f;
    // Ends a content stroke in progress, so that its next drag does not reach the subclass with
    // coordinates of the new world.
    clearDragState();
    invalidate();
}

void ScrollablePane::setZoomShares (float horizontal, float vertical) noexcept
{
    // The share of the view's length that the zoom slider takes from the end of the bar; 0 for no
    // slider.
    horizontalZoomShare = std::clamp (horizontal, 0.0f, 1.0f);
    verticalZoomShare = std::clamp (vertical, 0.0f, 1.0f);
}

void ScrollablePane::setZooms (float horizontal, float vertical) noexcept
{
    horizontalZoom = std::clamp (horizontal, 0.0f, 1.0f);
    verticalZoom = std::clamp (vertical, 0.0f, 1.0f);
}

//==============================================================================
// Geometry

float ScrollablePane::horizontalVisible() const noexcept
{
    const float range = getXRange();
    // The visible share of the world: all of it at zoom 1, a single world unit at zoom 0. A range
    // of 10 at zoom 0.5 shows (9 * 0.5 + 1) / 10 = 0.55. A range of exactly 1 is shown whole at
    // any zoom.
    return ((range - 1.0f) * horizontalZoom + 1.0f) / range;
}

float ScrollablePane::verticalVisible() const noexcept
{
    const float range = getYRange();
    return ((range - 1.0f) * verticalZoom + 1.0f) / range;
}

int ScrollablePane::horizontalThumbLength() const noexcept
{
    // The thumb covers the same share of the track as the view does of the world: 0.55 of a 230
    // pixel track is 126 pixels.
    return (int) toPixel (horizontalVisible() * horizontalTrack());
}

int ScrollablePane::verticalThumbLength() const noexcept
{
    return (int) toPixel (verticalVisible() * verticalTrack());
}

int ScrollablePane::horizontalThumbStart() const noexcept
{
    // The scroll fraction applies to the free part of the track. With a thumb of 126 in 230
    // pixels, a scroll of 0.5 puts its start at 104 * 0.5 = 52.
    return (int) toPixel ((horizontalTrack() - (float) horizontalThumbLength()) * horizontalScroll);
}

int ScrollablePane::verticalThumbStart() const noexcept
{
    return (int) toPixel ((verticalTrack() - (float) verticalThumbLength()) * verticalScroll);
}

ScrollablePane::WorldPoint ScrollablePane::screenToWorld (float px, float py) const noexcept
{
    const float hz = horizontalVisible();
    const float vz = verticalVisible();
    // The hidden share of the world, times the scroll, lies left of the view; the pixel's own
    // share is added. For a view 100 wide on 0 to 10, half visible and scrolled halfway, pixel 50
    // gives (25 + 25) / 100 * 10 = 5.
    const float wx = ((1.0f - hz) * viewWidth * horizontalScroll + hz * px) / viewWidth * getXRange() + xMin;
    // World y grows upwards and pixels downwards, hence the subtraction from yMax.
    const float wy = yMax - ((1.0f - vz) * viewHeight * verticalScroll + vz * py) / viewHeight * getYRange();
    return { wx, wy };
}

CPoint ScrollablePane::worldToScreen (float wx, float wy) const noexcept
{
    const double hz = horizontalVisible();
    const double vz = verticalVisible();
    // The range is spread over viewWidth - 1 pixels, so that xMax falls on the last column and not
    // beside it: 99 in an unzoomed view 100 wide. The added 0.5 turns the truncation in toPixel
    // into rounding. screenToWorld divides by the full width, so the two are not exact inverses.
    const double sx = (((double) wx - xMin) / getXRange() * (viewWidth - 1.0) - viewWidth * horizontalScroll * (1.0 - hz)) / hz + 0.5;
    const double sy = (((double) yMax - wy) / getYRange() * (viewHeight - 1.0) - viewHeight * verticalScroll * (1.0 - vz)) / vz + 0.5;
    // The origin is that of the current drawAt call, which makes the result a position for the
    // drawing context and not one to compare with mouse coordinates.
    return CPoint (toPixel (sx) + drawingOrigin.h, toPixel (sy) + drawingOrigin.v);
}

ScrollablePane::Zone ScrollablePane::zoneAt (int pixelX, int pixelY) const noexcept
{
    const float px = (float) pixelX;
    const float py = (float) pixelY;
    const bool inBarRow = inRange (py, viewHeight, viewHeight + horizontalBarHeight);
    const bool inBarColumn = inRange (px, viewWidth, viewWidth + verticalBarWidth);

    // Tested first, and reaching to the right edge of the pane: where both bars meet, the corner
    // counts as horizontal zoom.
    if (inBarRow && inRange (px, horizontalTrack(), viewWidth + verticalBarWidth))
        return Zone::horizontalZoom;
    if (inBarColumn && inRange (py, verticalTrack(), viewHeight + horizontalBarHeight))
        return Zone::verticalZoom;
    if (inBarRow)
    {
        const int start = horizontalThumbStart();
        // The thumb lies on the track, so it has to be tested before it.
        if (pixelX >= start && pixelX < start + horizontalThumbLength())
            return Zone::horizontalThumb;
        if (inRange (px, 0.0f, horizontalTrack()))
            return Zone::horizontalTrack;
    }
    if (inBarColumn)
    {
        const int start = verticalThumbStart();
        if (pixelY >= start && pixelY < start + verticalThumbLength())
            return Zone::verticalThumb;
        if (inRange (py, 0.0f, verticalTrack()))
            return Zone::verticalTrack;
    }
    if (inRange (px, 0.0f, viewWidth) && inRange (py, 0.0f, viewHeight))
        return Zone::content;
    return Zone::none;
}

void ScrollablePane::setHorizontalScrollFrom (float pixel) noexcept
{
    // The inverse of horizontalThumbStart: the pixel is where the thumb should begin. With 104
    // free pixels, 52 gives a scroll of 0.5.
    horizontalScroll = fractionOf (pixel, horizontalTrack() - (float) horizontalThumbLength());
}

void ScrollablePane::setVerticalScrollFrom (float pixel) noexcept
{
    verticalScroll = fractionOf (pixel, verticalTrack() - (float) verticalThumbLength());
}

void ScrollablePane::setHorizontalZoomFrom (float pixel) noexcept
{
    // Without a zoom slider (a share of 0) the zone is only the corner: nothing to set.
    const float track = horizontalTrack();
    if (viewWidth - track > 0.0f)
        horizontalZoom = fractionOf (pixel - track, viewWidth - track);
}

void ScrollablePane::setVerticalZoomFrom (float pixel) noexcept
{
    const float track = verticalTrack();
    // A pane without a vertical zoom slider keeps its vertical zoom, even if the zone is hit.
    if (viewHeight - track > 0.0f)
        verticalZoom = fractionOf (pixel - track, viewHeight - track);
}

//==============================================================================
// Mouse

bool ScrollablePane::onMouseDown (int px, int py, long buttons)
{
    // Drags are ignored unless a press on this pane came first.
    pressed = true;
    switch (zoneAt (px, py))
    {
        case Zone::horizontalZoom:
            setHorizontalZoomFrom ((float) px);
            // The flag keeps the slider following the pointer after it has left the zone.
            horizontalZoomDrag = true;
            break;
        case Zone::verticalZoom:
            setVerticalZoomFrom ((float) py);
            verticalZoomDrag = true;
            break;
        case Zone::horizontalThumb:
            horizontalThumbDrag = true;
            // Remembering where the thumb was grabbed keeps it from jumping. Pressed at 60 with
            // its start at 52, the offset is 8, and a drag to 70 puts the start at 62.
            grabOffset = px - horizontalThumbStart();
            break;
        case Zone::horizontalTrack:
            // The thumb jumps to centre on the pointer, then follows it.
            setHorizontalScrollFrom ((float) (px - horizontalThumbLength() / 2));
            horizontalThumbDrag = true;
            // Measured after the scroll has been set: near an end of the track the thumb cannot
            // centre on the pointer, and the offset is then not half its length.
            grabOffset = px - horizontalThumbStart();
            break;
        case Zone::verticalThumb:
            verticalThumbDrag = true;
            grabOffset = py - verticalThumbStart();
            break;
        case Zone::verticalTrack:
            setVerticalScrollFrom ((float) (py - verticalThumbLength() / 2));
            verticalThumbDrag = true;
            grabOffset = py - verticalThumbStart();
            break;
        case Zone::content:
            // An exact comparison: a right click with a modifier key held goes to the content as
            // an ordinary press.
            if (menu != nullptr && buttons == kRButton)
            {
                // The press belongs to the menu, so pointer moves while it is open must not scroll
                // or draw.
                pressed = false;
                showContextMenu (px, py);
                return true;
            }
            {
                const WorldPoint point = screenToWorld ((float) px, (float) py);
                const bool redraw = onContentPress (point.x, point.y, buttons);
                // The content receives the drags that follow even if its press asked for no
                // redraw.
                contentPressed = true;
                if (redraw)
                    invalidate();
            }
            // Returning here skips the redraw below, which the bars need but the content requests
            // for itself.
            return true;
        case Zone::none:
            return true;
    }
    invalidate();
    return true;
}

bool ScrollablePane::scrollPastEdges (float px, float py) noexcept
{
    const float oldHorizontal = horizontalScroll;
    const float oldVertical = verticalScroll;
    // The steps are divided by the view's size, so a view without any must be left out.
    if (viewWidth > 0.0f)
    {
        // With a view 200 wide and the pointer at 210, the step is 10 * 0.1 + 1 = 2 pixels, a
        // scroll of 0.01. The scroll moves once per drag event, so a pointer held still does not
        // go on scrolling.
        if (px >= viewWidth)
            horizontalScroll = std::min (horizontalScroll + std::min ((px - viewWidth) * kEdgeStepPerPixel + kEdgeStep, kMaxEdgeStep) / viewWidth, 1.0f);
        else if (px < 0.0f)
            horizontalScroll = std::max (horizontalScroll - std::min (kEdgeStep - kEdgeStepPerPixel * px, kMaxEdgeStep) / viewWidth, 0.0f);
    }
    if (viewHeight > 0.0f)
    {
        if (py >= viewHeight)
            verticalScroll = std::min (verticalScroll + std::min ((py - viewHeight) * kEdgeStepPerPixel + kEdgeStep, kMaxEdgeStep) / viewHeight, 1.0f);
        else if (py < 0.0f)
            verticalScroll = std::max (verticalScroll - std::min (kEdgeStep - kEdgeStepPerPixel * py, kMaxEdgeStep) / viewHeight, 0.0f);
    }
    // False at the end of the scroll range, where a redraw would show nothing new.
    return horizontalScroll != oldHorizontal || verticalScroll != oldVertical;
}

ScrollablePane::WorldPoint ScrollablePane::clampedWorldPoint (int px, int py) const noexcept
{
    // A pointer outside the view counts as being on its nearest edge pixel. The inner maximum
    // keeps the upper bound from falling below 0, which std::clamp does not allow.
    const float cx = std::clamp ((float) px, 0.0f, std::max (viewWidth - 1.0f, 0.0f));
    const float cy = std::clamp ((float) py, 0.0f, std::max (viewHeight - 1.0f, 0.0f));
    return screenToWorld (cx, cy);
}

bool ScrollablePane::onMouseDrag (int px, int py, long buttons)
{
    if (! pressed)
        return false;

    // A press sets at most one of these flags, and a bar drag ends here without reaching the
    // content.
    if (horizontalZoomDrag || verticalZoomDrag || horizontalThumbDrag || verticalThumbDrag)
    {
        if (horizontalZoomDrag)
            setHorizontalZoomFrom ((float) px);
        else if (verticalZoomDrag)
            setVerticalZoomFrom ((float) py);
        else if (horizontalThumbDrag)
            setHorizontalScrollFrom ((float) (px - grabOffset));
        else
            setVerticalScrollFrom ((float) (py - grabOffset));
        invalidate();
        return true;
    }

    // The scroll comes before the conversion, so a stroke dragged past the edge goes on into the
    // part just brought into view.
    bool redraw = scrollPastEdges ((float) px, (float) py);
    if (contentPressed)
    {
        const WorldPoint point = clampedWorldPoint (px, py);
        // The hook stands left of the || so that it runs even when scrolling has already asked for
        // a redraw.
        redraw = onContentDrag (point.x, point.y, buttons) || redraw;
    }
    if (redraw)
        invalidate();
    return true;
}

bool ScrollablePane::onMouseMoved (int px, int py, long buttons)
{
    // The point is not clamped: over the bars the hook gets coordinates beyond the visible part.
    const WorldPoint point = screenToWorld ((float) px, (float) py);
    const bool redraw = onContentHover (point.x, point.y, buttons);
    if (redraw)
        invalidate();
    return redraw;
}

bool ScrollablePane::onMouseUp (int px, int py, long buttons)
{
    if (menuShown)
    {
        // The release of the press that opened the menu.
        menuShown = false;
        // The content hears nothing of this release, as it heard nothing of the press.
        return true;
    }
    pressed = false;
    const WorldPoint point = clampedWorldPoint (px, py);
    // Called after a press on the bars as well, so a subclass has to know for itself whether a
    // stroke was in progress; ACurvePane keeps its stroking flag for this.
    const bool redraw = onContentRelease (point.x, point.y, buttons);
    clearDragState();
    if (redraw)
        invalidate();
    return true;
}

void ScrollablePane::clearDragState() noexcept
{
    contentPressed = false;
    horizontalThumbDrag = false;
    verticalThumbDrag = false;
    horizontalZoomDrag = false;
    verticalZoomDrag = false;
}

//==============================================================================
// The menu

void ScrollablePane::showContextMenu (int px, int py)
{
    WidgetFrame* frame = getFrame();
    if (menu == nullptr || frame == nullptr)
        return;
    const int left = getAbsoluteX (false) + px;
    const int top = getAbsoluteY (false) + py;
    // A rectangle of one pixel at the pointer places the menu there.
    menu->setViewSize (CRect (left, top, left + 1, top + 1), false);
    // Both are set before the menu is shown, so they already hold if a release or a choice arrives
    // during that call.
    menuShown = true;
    // Kept so that the menu is later closed on the frame that opened it, whatever getFrame returns
    // by then.
    menuFrame = frame;
    frame->showOptionMenu (menu);
}

void ScrollablePane::valueChanged (CControl* control)
{
    if (menu == nullptr || control != menu)
        return;
    if (menuFrame != nullptr && menuFrame->getOpenOptionMenu() == menu)
        menuFrame->closeOptionMenu (false);
    // The menu's value is the index of the chosen entry.
    contextMenuChosen ((int) menu->getValue());
}

//==============================================================================
// Drawing

void ScrollablePane::draw (CDrawContext* context, int originX, int originY)
{
    // A full draw is a partial one whose dirty area is the whole pane.
    drawAt (context, originX, originY, CRect (originX, originY, originX + width, originY + height));
}

void ScrollablePane::drawAt (CDrawContext* context, int originX, int originY, const CRect& dirty)
{
    // Held only until the end of this method; without it the drawing helpers do nothing.
    drawingContext = context;
    drawingOrigin = CPoint (originX, originY);

    const int contentWidth = (int) viewWidth;
    const int contentHeight = (int) viewHeight;
    CRect previousClip;
    context->getClipRect (previousClip);
    CRect clip (originX, originY, originX + contentWidth, originY + contentHeight);
    // Only what lies in the content, the dirty area and the caller's clip is painted, so a
    // subclass may draw its whole curve without checking bounds.
    clip.bound (dirty).bound (previousClip);
    context->setClipRect (clip);

    if (! clip.isEmpty())
    {
        if (colours.background != kTransparentCColor)
        {
            context->setFillColor (colours.background);
            context->setFrameColor (colours.background);
            context->fillRect (clip);
        }
        else
        {
            // A transparent pane has the parent's background painted first, or its former picture
            // would show through.
            drawParentBackground (context, clip, originX, originY, 255);
        }

        if (contentWidth > 0 && contentHeight > 0)
        {
            const WorldPoint topLeft = screenToWorld (0.0f, 0.0f);
            const WorldPoint bottomRight = screenToWorld (viewWidth, viewHeight);
            // The bottom right corner supplies the lower y, as world y grows upwards.
            drawContent (topLeft.x, bottomRight.x, bottomRight.y, topLeft.y, contentWidth, contentHeight);
        }
    }

    // The bars lie outside the content's clip, so the caller's clip must return before they are
    // drawn.
    context->setClipRect (previousClip);
    // drawContent may have changed the line width, which the boxes' strokes depend on.
    context->setLineWidth (1);
    drawBars (context, originX, originY);
    drawingContext = nullptr;
}

void ScrollablePane::drawBars (CDrawContext* context, int originX, int originY)
{
    const int vw = (int) viewWidth;
    const int vh = (int) viewHeight;
    const int barHeight = (int) horizontalBarHeight;
    const int barWidth = (int) verticalBarWidth;
    const int hTrack = (int) horizontalTrack();
    const int vTrack = (int) verticalTrack();
    const bool horizontalBar = barHeight > 0;
    const bool verticalBar = barWidth > 0;
    // Rectangles here are filled and stroked, the stroke covering their last row and column.
    const auto box = [context] (int left, int top, int right, int bottom, const CColor& fill, const CColor& frame) {
        // An empty box arrives with its right edge one less than its left, for instance a thumb of
        // length 0, and is left out.
        if (right < left || bottom < top)
            return;
        context->setFillColor (fill);
        context->setFrameColor (frame);
        context->drawRect (CRect (left, top, right, bottom), kDrawFilledAndStroked);
    };
    const int barTop = originY + vh;
    const int barBottom = barTop + barHeight - 1;
    const int columnLeft = originX + vw;
    const int columnRight = columnLeft + barWidth - 1;

    if (horizontalBar && horizontalZoomShare > 0.0f)
    {
        box (originX + hTrack, barTop, originX + vw - 1, barBottom, kZoomSliderFill, kWhiteCColor);
        // The handle's travel. A view 300 wide with a share of 0.2 has a slider of 60 and so a
        // travel of 50: the handle starts at 240 for zoom 0 and at 290 for zoom 1, flush with the
        // slider's ends.
        const int s = (int) toPixel (horizontalZoomShare * viewWidth - kZoomHandleLength);
        const int handle = originX + (int) toPixel (viewWidth - s - kZoomHandleLength + s * horizontalZoom);
        box (handle, barTop, handle + kZoomHandleLength - 1, barBottom, colours.zoomHandle, colours.zoomHandle);
    }
    if (verticalBar && verticalZoomShare > 0.0f)
    {
        box (columnLeft, originY + vTrack, columnRight, originY + vh - 1, kZoomSliderFill, kWhiteCColor);
        const int s = (int) toPixel (verticalZoomShare * viewHeight - kZoomHandleLength);
        const int handle = originY + (int) toPixel (viewHeight - s - kZoomHandleLength + s * verticalZoom);
        box (columnLeft, handle, columnRight, handle + kZoomHandleLength - 1, colours.zoomHandle, colours.zoomHandle);
    }
    if (horizontalBar)
    {
        box (originX, barTop, originX + hTrack - 1, barBottom, colours.track, colours.track);
        const int start = originX + horizontalThumbStart();
        // The thumb is drawn after the track because it lies on top of it; its frame in the
        // track's colour sets it off.
        box (start, barTop, start + horizontalThumbLength() - 1, barBottom, colours.thumb, colours.track);
    }
    if (verticalBar)
    {
        box (columnLeft, originY, columnRight, originY + vTrack - 1, colours.track, colours.track);
        const int start = originY + verticalThumbStart();
        box (columnLeft, start, columnRight, start + verticalThumbLength() - 1, colours.thumb, colours.track);
    }
    // The corner belongs to neither bar and exists only where both do.
    if (horizontalBar && verticalBar)
        box (columnLeft, barTop, columnRight, barBottom, colours.corner, colours.corner);
}

void ScrollablePane::moveTo (float wx, float wy)
{
    // Points are given in world coordinates and converted with the scroll, zoom and origin of the
    // draw in progress.
    if (drawingContext != nullptr)
        drawingContext->moveTo (worldToScreen (wx, wy));
}

void ScrollablePane::lineTo (float wx, float wy)
{
    if (drawingContext != nullptr)
        drawingContext->lineTo (worldToScreen (wx, wy));
}

void ScrollablePane::setFrameColour (const CColor& colour)
{
    if (drawingContext != nullptr)
        drawingContext->setFrameColor (colour);
}

void ScrollablePane::setFillColour (const CColor& colour)
{
    if (drawingContext != nullptr)
        drawingContext->setFillColor (colour);
}

void ScrollablePane::setLineWidth (int lineWidth)
{
    if (drawingContext != nullptr)
        drawingContext->setLineWidth (lineWidth);
}

} // namespace vornix
