#pragma once

#include "vstgui.h"

namespace vornix {

/**
    What the widget tree asks of the frame that shows it (the editor's AFrame): where the
    visible part of the root lies, the option menus that widgets open, the scrolling during
    a drag and a redraw. The root panel holds it; every widget reaches it through
    AComponent::getFrame.

    User-interface thread only.
*/
class WidgetFrame
{
public:
    virtual ~WidgetFrame() = default;

    /** The part of the root that is visible, in root coordinates. */
    virtual CRect getVisibleRect() const noexcept = 0;
    /** Where the root's top-left corner is in the editor's window, before scrolling. */
    virtual int getAbsoluteX() const noexcept = 0;
    virtual int getAbsoluteY() const noexcept = 0;
    virtual int getScrollOffset() const noexcept = 0;
    /** Set while the tree drags something: the page then scrolls by itself when the
        pointer nears the top or the bottom. */
    virtual void setAutoScroll (bool state) noexcept = 0;

    /** Shows an option menu whose rectangle is in root coordinates beside its widget,
        wherever the page is scrolled; a menu shown before is taken off first, not
        released. */
    virtual bool showOptionMenu (COptionMenu* menu) = 0;
    /** Takes the open menu off, releasing the reference it was shown with when forget is
        true. */
    virtual void closeOptionMenu (bool forget) = 0;
    virtual COptionMenu* getOpenOptionMenu() const noexcept = 0;

    /** Something of the tree must be drawn again. */
    virtual void markDirty() = 0;
};

} // namespace vornix
