#pragma once

#include "AComponent.h"
#include "AContainer.h"

namespace vornix {

class AButton;
class AKickButton;
class AKnob;
class ALamp;
class ASlider;
class ASwitch;
class GuiInterface;
class InstrumentInterface;

/**
    A component that holds components: it draws its background (asked up the parent chain
    from the panel that owns a picture) and then its children in list order, routes the
    mouse and the keys to them, and idles them. A key is offered to the popup first, then
    to the children in list order, until one of them uses it.

    The root panel (the one without a parent, which the frame holds) also keeps the single
    popup of the tree: a value popup or a window shown above everything else. A popup
    belongs to whoever created it; the root only shows and hides it.

    The factory operations create parameter-bound widgets from the GUI interface's
    descriptor tables; the panel owns what they create (a panel class that adds children
    deletes them with deleteAllChildren in its destructor).
*/
class APanel : public AComponent, public AContainer
{
public:
    /** Both interfaces may be null (windows that use neither). */
    APanel (InstrumentInterface* instrument, GuiInterface* gui);
    ~APanel() override;

    //==============================================================================
    // AComponent

    WidgetFrame* getFrame() override;
    int getAbsoluteX (bool toWindow) override;
    int getAbsoluteY (bool toWindow) override;
    void drawAt (CDrawContext* context, int originX, int originY, const CRect& dirty) override;
    void draw (CDrawContext* context, int originX, int originY) override;
    void update (CDrawContext* context, int originX, int originY, CRect& out) override;
    bool isDrawn() override;
    void idle() override;
    void focusLost() override;
    bool onMouseMoved (int px, int py, long buttons) override;
    bool onMouseDrag (int px, int py, long buttons) override;
    bool onMouseDown (int px, int py, long buttons) override;
    bool onMouseUp (int px, int py, long buttons) override;
    bool onMouseExit() override;
    bool onMouseWheel (int px, int py, float distance) override;
    bool onKeyDown (const VstKeyCode& key) override;
    bool onKeyUp (const VstKeyCode& key) override;
    AComponent* componentAt (int px, int py) override;
    void onWindowMoved (int windowX, int windowY) override;
    /** Passes the flag to every child; the panel's own flag stays as it is. */
    void setVisible (bool state) override;

    //==============================================================================
    // AContainer

    void removeChild (AComponent* child) override;
    void invalidateChild (AComponent* child) override;
    APanel* asPanel() noexcept override { return this; }

    //==============================================================================
    // Panel

    /** Paints what lies under rect (absolute): by default the parent's background at
        offset plus this panel's position; a panel with a picture paints the picture's part
        at offset. Alpha 255 is opaque, 128 dims what was drawn before. */
    virtual void drawBackground (CDrawContext* context, const CRect& rect, CPoint offset, int alpha);
    /** Drawn after the children; nothing by default. */
    virtual void drawOverlay (CDrawContext*, const CRect&, CPoint, int) {}
    /** Draws the popup (if any) at origin plus its position and reports its rectangle. */
    virtual void drawPopup (CDrawContext* context, int originX, int originY, CRect& out);
    /** Makes this panel the root of a frame. */
    virtual void setFrame (WidgetFrame* newFrame) { frame = newFrame; }
    /**
        Shows a component above the tree, at its position in this panel's coordinates. A
        nested panel passes the request to its parent; the root keeps the component inside
        the frame's visible area (30 px above its bottom). A transient popup (a value
        popup) never replaces a window; a window replaces a transient popup.
        @returns whether the component is shown
    */
    virtual bool showPopup (AComponent* component);
    /** Hides the popup when it is component, or any popup when component is null. The
        popup is not deleted. */
    virtual void hidePopup (AComponent* component);
    /** This panel's popup, else the nearest parent's, else null. */
    virtual AComponent* getPopup();
    /** While set, the frame scrolls by itself when a drag nears its top or bottom edge. */
    virtual void setScrollFlag (bool state);

    //==============================================================================
    // Factories: each places the widget at (px, py), adds it and returns it, or returns
    // null and adds nothing when the descriptor table has no such row.

    AKnob* addKnob (int descriptor, int parameter, int px, int py);
    ASlider* addSlider (int descriptor, int parameter, int px, int py);
    ASwitch* addSwitch (int descriptor, int parameter, int px, int py);
    AKickButton* addKickButton (int descriptor, int parameter, int px, int py);
    ALamp* addLamp (int descriptor, int switchState, int px, int py);
    AButton* addButton (int descriptor, int px, int py);

    InstrumentInterface* getInstrumentInterface() const noexcept { return instrument; }
    GuiInterface* getGuiInterface() const noexcept { return gui; }
    /** The root of the tree this panel belongs to. */
    APanel* getRoot();
    /** Has the next update repaint an area of this panel (its own coordinates): the
        background and the children there. */
    void freeArea (const CRect& area);

protected:
    /** The area a removed child or a hidden popup left to repaint (empty for none), which
        the caller repaints instead of the next update. */
    CRect takeFreedArea() noexcept;

    AComponent* popup = nullptr;
    AComponent* focusedChild = nullptr;
    WidgetFrame* frame = nullptr;
    AComponent* hoveredChild = nullptr;
    GuiInterface* gui;
    InstrumentInterface* instrument;

private:
    void setFocusedChild (AComponent* child);
    /** Adds a factory-made widget (or nothing for null) at (px, py). */
    template <typename Widget>
    Widget* place (Widget* widget, int px, int py);

    bool drawing = false;
    bool updating = false;
    bool idling = false;
    /** What a removed child or a hidden popup left to repaint; empty for none. */
    CRect freedRect { -1, -1, -1, -1 };
};

} // namespace vornix
