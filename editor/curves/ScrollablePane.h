#pragma once

#include "AComponent.h"

namespace vornix {

/**
    A window onto a rectangle of a continuous world (floating-point coordinates, y growing
    upwards) shown in a pixel area, with optional scroll bars whose far ends are zoom
    sliders, an optional right-click menu, and the mouse translated into world coordinates.

    The pane draws its background, then whatever its subclass draws of the visible part of
    the world (drawContent), then its bars. Presses on the bars scroll and zoom; presses in
    the content go to the subclass's content handlers, and a drag that leaves the content
    scrolls the view, faster the farther out the pointer is.

    Zoom 1 shows the whole world along an axis, zoom 0 one world unit; a scroll of 0 shows
    the world's left (or lower) end, 1 its right (or upper) end.

    User-interface thread only.
*/
class ScrollablePane : public AComponent, public CControlListener
{
public:
    struct Colours
    {
        /** kTransparentCColor: the parent's background shows under the content. */
        CColor background;
        CColor track;
        CColor thumb;
        /** Kept for subclasses. */
        CColor spare;
        CColor zoomHandle;
        /** The square where the two bars meet. */
        CColor corner;
    };

    struct WorldPoint
    {
        float x;
        float y;
    };

    /** Each bar's far fifth is its zoom slider; the view starts at zoom 0, scrolled to the
        world's left end and vertically centred. A bar of size 0 is no bar. */
    ScrollablePane (int width, int height, float xMin, float xMax, float yMin, float yMax, int horizontalBarHeight,
                    int verticalBarWidth, const Colours& colours);
    ~ScrollablePane() override;

    //==============================================================================
    // AComponent

    /** The content takes what the bars leave. */
    void setBounds (int newX, int newY, int newWidth, int newHeight) override;
    void drawAt (CDrawContext* context, int originX, int originY, const CRect& dirty) override;
    void draw (CDrawContext* context, int originX, int originY) override;
    bool onMouseMoved (int px, int py, long buttons) override;
    bool onMouseDrag (int px, int py, long buttons) override;
    /** Always taken. */
    bool onMouseDown (int px, int py, long buttons) override;
    bool onMouseUp (int px, int py, long buttons) override;

    //==============================================================================
    // The world

    /** Shows a new world rectangle: scrolled to its left end and vertically centred, with
        the zooms kept. */
    virtual void setWorldRange (float xMin, float xMax, float yMin, float yMax);

    /** The world point under a content pixel (from the content's top-left corner). */
    WorldPoint screenToWorld (float px, float py) const noexcept;
    /** The pixel of a world point in the drawing in progress (the pane's drawing origin
        included); a point far outside the view lands far outside it, never wraps. */
    CPoint worldToScreen (float wx, float wy) const noexcept;

    float getXMin() const noexcept { return xMin; }
    float getXMax() const noexcept { return xMax; }
    float getYMin() const noexcept { return yMin; }
    float getYMax() const noexcept { return yMax; }
    float getXRange() const noexcept { return xMax - xMin; }
    float getYRange() const noexcept { return yMax - yMin; }

    /** The content's size in pixels. */
    float getViewWidth() const noexcept { return viewWidth; }
    float getViewHeight() const noexcept { return viewHeight; }

    float getHorizontalScroll() const noexcept { return horizontalScroll; }
    float getVerticalScroll() const noexcept { return verticalScroll; }
    float getHorizontalZoom() const noexcept { return horizontalZoom; }
    float getVerticalZoom() const noexcept { return verticalZoom; }

    //==============================================================================
    // CControlListener: the right-click menu reports the chosen entry.

    void valueChanged (CControl* control) override;

protected:
    //==============================================================================
    // What the subclass draws and hears

    /** Draws the visible part of the world, whose bounds are given, into a content of
        width x height pixels. The content is clipped and its background painted. */
    virtual void drawContent (float visibleXMin, float visibleXMax, float visibleYMin, float visibleYMax, int width,
                              int height) = 0;
    /** The content handlers take world coordinates and the mouse buttons, and answer
        whether the pane must be drawn again. A drag's point is kept inside the content; a
        release comes after any press, on the bars too. */
    virtual bool onContentPress (float wx, float wy, long buttons) = 0;
    virtual bool onContentRelease (float wx, float wy, long buttons) = 0;
    virtual bool onContentHover (float wx, float wy, long buttons) = 0;
    virtual bool onContentDrag (float wx, float wy, long buttons) = 0;
    /** The user chose entry index of the right-click menu. */
    virtual void contextMenuChosen (int) {}

    /** Opens the right-click menu at a content pixel, through the widget frame. */
    void showContextMenu (int px, int py);
    /** Gives the pane its right-click menu (the subclass makes it, with the pane as its
        listener); the pane keeps the menu's reference and releases it, off the frame
        first, when it goes. */
    void setContextMenu (COptionMenu* newMenu) noexcept { menu = newMenu; }
    COptionMenu* getContextMenu() const noexcept { return menu; }

    /** The part of each bar, at its far end, that zooms: 0 for no zoom slider. */
    void setZoomShares (float horizontal, float vertical) noexcept;
    /** Zooms, each kept within 0 to 1. */
    void setZooms (float horizontal, float vertical) noexcept;
    const Colours& getColours() const noexcept { return colours; }

    //==============================================================================
    // Drawing helpers for drawContent, on the drawing in progress, in world coordinates

    void moveTo (float wx, float wy);
    void lineTo (float wx, float wy);
    void setFrameColour (const CColor& colour);
    void setFillColour (const CColor& colour);
    void setLineWidth (int width);
    /** The drawing in progress, or null outside drawAt. */
    CDrawContext* getDrawingContext() const noexcept { return drawingContext; }

private:
    enum class Zone
    {
        horizontalZoom,
        verticalZoom,
        horizontalThumb,
        horizontalTrack,
        verticalThumb,
        verticalTrack,
        content,
        none
    };

    /** The share of the world visible along each axis. */
    float horizontalVisible() const noexcept;
    float verticalVisible() const noexcept;
    float horizontalTrack() const noexcept { return (1.0f - horizontalZoomShare) * viewWidth; }
    float verticalTrack() const noexcept { return (1.0f - verticalZoomShare) * viewHeight; }
    int horizontalThumbLength() const noexcept;
    int verticalThumbLength() const noexcept;
    int horizontalThumbStart() const noexcept;
    int verticalThumbStart() const noexcept;

    Zone zoneAt (int px, int py) const noexcept;
    void setHorizontalScrollFrom (float pixel) noexcept;
    void setVerticalScrollFrom (float pixel) noexcept;
    void setHorizontalZoomFrom (float pixel) noexcept;
    void setVerticalZoomFrom (float pixel) noexcept;
    /** Scrolls when a content drag's pointer is past an edge; true when the view moved. */
    bool scrollPastEdges (float px, float py) noexcept;
    WorldPoint clampedWorldPoint (int px, int py) const noexcept;

    void drawBars (CDrawContext* context, int originX, int originY);
    void clearDragState() noexcept;

    float xMin;
    float xMax;
    float yMin;
    float yMax;
    float viewWidth = 0.0f;
    float viewHeight = 0.0f;
    float horizontalBarHeight;
    float verticalBarWidth;
    float horizontalZoomShare = 0.2f;
    float verticalZoomShare = 0.2f;
    float horizontalZoom = 0.0f;
    float verticalZoom = 0.0f;
    float horizontalScroll = 0.0f;
    float verticalScroll = 0.5f;
    Colours colours;
    COptionMenu* menu = nullptr;
    /** The frame the menu was last opened through: it outlives the tree that holds the
        pane. */
    WidgetFrame* menuFrame = nullptr;

    bool pressed = false;
    bool contentPressed = false;
    bool menuShown = false;
    bool horizontalThumbDrag = false;
    bool verticalThumbDrag = false;
    bool horizontalZoomDrag = false;
    bool verticalZoomDrag = false;
    int grabOffset = 0;

    CDrawContext* drawingContext = nullptr;
    CPoint drawingOrigin;
};

} // namespace vornix
