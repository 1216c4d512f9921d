#pragma once

#include "vstgui.h"

#include <cstdint>

namespace vornix {

class AContainer;
class WidgetFrame;
class APanel;

/**
    The base of every widget and panel of the editor's own widget library: a rectangle in
    its parent's coordinates with a few flags, drawn into the frame's offscreen picture and
    fed with the mouse, the keys and the idle tick by its parent panel.

    Mouse coordinates that reach a component are relative to its own top-left corner; hit
    tests take them in the parent's coordinates. Drawing calls carry the absolute origin at
    which the component is drawn in the context.

    A component redraws lazily: a change only clears its drawn flag (invalidate), and the
    frame's next idle step draws what is no longer drawn. Everything here runs on the
    user-interface thread.

    Mouse-button arguments are CButton bits (kLButton, kRButton, kShift, kAlt, ...); wheel
    distances are in notches.
*/
class AComponent
{
public:
    AComponent() = default;
    virtual ~AComponent() = default;

    AComponent (const AComponent&) = delete;
    AComponent& operator= (const AComponent&) = delete;

    virtual void setBounds (int newX, int newY, int newWidth, int newHeight);
    virtual void setPosition (int newX, int newY);
    /** True when (px, py), in the parent's coordinates, lies inside the component. */
    virtual bool hitTest (int px, int py);
    /** The frame that shows the tree this component belongs to, or null. */
    virtual WidgetFrame* getFrame();
    /** The component's position in the root panel, or in the editor's window when toWindow
        is true (the root adds the frame's place in the window, less its scroll offset). */
    virtual int getAbsoluteX (bool toWindow);
    virtual int getAbsoluteY (bool toWindow);

    /** Draws the part of the component inside dirty (the whole component by default). */
    virtual void drawAt (CDrawContext* context, int originX, int originY, const CRect& dirty);
    virtual void draw (CDrawContext* context, int originX, int originY) = 0;
    /** Draws the component when it is not drawn and reports the drawn rectangle in out
        (empty when nothing was drawn); marks it drawn. */
    virtual void update (CDrawContext* context, int originX, int originY, CRect& out);
    virtual bool isDrawn();
    virtual void idle() {}

    virtual void focusGained() { focused = true; }
    virtual void focusLost() { focused = false; }

    /** Mouse events answer true when the component used them. */
    virtual bool onMouseMoved (int, int, long) { return false; }
    virtual bool onMouseDrag (int, int, long) { return false; }
    virtual bool onMouseDown (int, int, long) { return false; }
    virtual bool onMouseUp (int, int, long) { return false; }
    virtual bool onMouseExit() { return false; }
    virtual bool onMouseWheel (int, int, float) { return false; }
    virtual bool onKeyDown (const VstKeyCode&) { return false; }
    virtual bool onKeyUp (const VstKeyCode&) { return false; }

    /** The innermost component at (px, py) in this component's own coordinates. */
    virtual AComponent* componentAt (int px, int py);
    /** The editor window moved to (windowX, windowY) in its parent window. */
    virtual void onWindowMoved (int, int) {}

    virtual void setEnabled (bool state);
    bool isEnabled() const noexcept { return enabled; }
    virtual bool isVisible() { return visible; }
    virtual void setVisible (bool state);

    /** Asks for a redraw at the next idle step. */
    void invalidate() noexcept { drawn = false; }
    void setDrawn (bool state) noexcept { drawn = state; }

    void setParent (AContainer* newParent) noexcept { parent = newParent; }
    AContainer* getParent() const noexcept { return parent; }
    /** The parent as a panel (every container of this library is one), or null. */
    APanel* getParentPanel() const noexcept;

    void setId (int newId) noexcept { id = newId; }
    int getId() const noexcept { return id; }
    void setTag (int newTag) noexcept { tag = newTag; }
    int getTag() const noexcept { return tag; }
    bool hasFocus() const noexcept { return focused; }

    /** The component's rectangle in its parent's coordinates. */
    CRect getBounds() const noexcept { return CRect (x, y, x + width, y + height); }

    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

protected:
    /** Has the parent panel paint what lies under rect (in the context, where the
        component is drawn at originX, originY) at the given strength (255 opaque). */
    void drawParentBackground (CDrawContext* context, const CRect& rect, int originX, int originY, int alpha);

    std::int32_t id = 0;
    std::int32_t tag = 0;
    AContainer* parent = nullptr;
    bool drawn = false;
    bool enabled = true;
    bool visible = true;
    bool focused = false;
};

} // namespace vornix
