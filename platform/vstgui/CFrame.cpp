// JUCE's X11 declarations, for embedding the frame's window in the host's.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "CFrame.h"

#include "CDrawContext.h"
#include "KeyTranslation.h"
#include "EmbeddingWindow.h"
#include "PinnedLookAndFeel.h"
#include "VSTGUIEditorInterface.h"
#include "WindowDestructionWatch.h"

#include <optional>

namespace juce {
// The key under which JUCE finds the peer of each of its X windows. A window that the X
// server destroyed is taken out of it, and JUCE then lets the peer go without asking the
// server anything about that window.
extern XContext windowHandleXContext;
} // namespace juce

namespace {

long toButtons (const juce::ModifierKeys& mods, int clicks)
{
    long buttons = 0;
    if (mods.isLeftButtonDown())
        buttons |= kLButton;
    if (mods.isMiddleButtonDown())
        buttons |= kMButton;
    if (mods.isRightButtonDown())
        buttons |= kRButton;
    if (mods.isShiftDown())
        buttons |= kShift;
    if (mods.isCtrlDown())
        buttons |= kControl;
    if (mods.isAltDown())
        buttons |= kAlt;
    if (clicks >= 2)
        buttons |= kDoubleClick;
    return buttons;
}

/** The X key symbol that JUCE made a key from: the low byte of the symbols of keys without a
    character (flagged as extended for the cursor, editing and function keys), else the
    character, Latin-1 symbols being their characters. 0 when there is none. */
::KeySym toKeySym (const juce::KeyPress& key)
{
    constexpr int extendedKey = 0x10000000;
    const int code = key.getKeyCode();
    if ((code & extendedKey) != 0 || code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey
        || code == juce::KeyPress::backspaceKey || code == juce::KeyPress::tabKey)
        return (::KeySym) (0xff00 | (code & 0xff));
    if (code >= 0x20 && code <= 0xff)
        return (::KeySym) code;
    return code > 0xff ? (::KeySym) (0x01000000 | code) : 0;
}

/**
    Types a key that the editor did not use into the host's window, as the user would have
    typed it there: its modifier keys down, the key down and up, the modifiers up. A host
    sees keys only in its own windows, and the plug-in's window takes them whenever it has
    the keyboard or the pointer, so without this its shortcuts (quitting, for one) would not
    answer while the user plays the instrument.
*/
void passKeyToHost (const juce::KeyPress& key, ::Window hostWindow)
{
    auto* x11 = juce::XWindowSystem::getInstance();
    ::Display* display = x11 != nullptr ? x11->getDisplay() : nullptr;
    if (display == nullptr || hostWindow == 0)
        return;

    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* symbols = juce::X11Symbols::getInstance();
    const ::KeyCode keyCode = symbols->xKeysymToKeycode (display, toKeySym (key));
    if (keyCode == 0)
        return;

    const juce::ModifierKeys mods = key.getModifiers();
    struct Modifier
    {
        bool held;
        ::KeySym symbol;
        unsigned int mask;
    };
    const Modifier modifiers[] = {
        { mods.isShiftDown(), XK_Shift_L, ShiftMask },
        { mods.isCtrlDown(), XK_Control_L, ControlMask },
        { mods.isAltDown(), XK_Alt_L, Mod1Mask },
    };

    // X names the event of a key going down KeyPress, a name that JUCE takes back for its class.
    constexpr int keyDown = 2;
    unsigned int state = 0;
    auto send = [&] (int type, ::KeyCode code) {
        XEvent event {};
        event.xkey.type = type;
        event.xkey.display = display;
        event.xkey.window = hostWindow;
        event.xkey.root = symbols->xDefaultRootWindow (display);
        event.xkey.time = CurrentTime;
        event.xkey.state = state;
        event.xkey.keycode = code;
        event.xkey.same_screen = True;
        symbols->xSendEvent (display, hostWindow, True, type == keyDown ? KeyPressMask : KeyReleaseMask, &event);
    };

    for (const Modifier& m : modifiers)
        if (m.held)
        {
            send (keyDown, symbols->xKeysymToKeycode (display, m.symbol));
            state |= m.mask;
        }
    send (keyDown, keyCode);
    send (KeyRelease, keyCode);
    for (const Modifier& m : modifiers)
        if (m.held)
        {
            send (KeyRelease, symbols->xKeysymToKeycode (display, m.symbol));
            state &= ~m.mask;
        }
    symbols->xFlush (display);
}

} // namespace

//==============================================================================
class CFrame::Window final : public juce::Component, public juce::TooltipClient
{
public:
    explicit Window (CFrame& owner) : frame (owner)
    {
        setOpaque (true);
        setWantsKeyboardFocus (true);
        setLookAndFeel (&look.get());
    }

    ~Window() override
    {
        releaseIfDestroyed();
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override
    {
        CDrawContext context (&frame, g, CRect (0, 0, getWidth(), getHeight()));
        const auto clip = g.getClipBounds();
        CRect update (clip.getX(), clip.getY(), clip.getRight(), clip.getBottom());
        update.offset (frame.size.left, frame.size.top);
        frame.drawFrame (&context, update);
    }

    void mouseDown (const juce::MouseEvent& e) override
    {
        CPoint where = toFrame (e);
        frame.onMouseDown (where, toButtons (e.mods, e.getNumberOfClicks()));
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        CPoint where = toFrame (e);
        frame.onMouseMoved (where, toButtons (e.mods, 1));
    }

    void mouseMove (const juce::MouseEvent& e) override
    {
        lastMouse = toFrame (e);
        CPoint where = lastMouse;
        frame.onMouseMoved (where, toButtons (e.mods, 1));
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        CPoint where = toFrame (e);
        frame.onMouseUp (where, toButtons (e.mods, 1));
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        // JUCE reports one notch of an X11 wheel as 50 / 256.
        const float notches = wheel.deltaY * (256.0f / 50.0f);
        frame.onWheel (toFrame (e), notches, toButtons (e.mods, 1));
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        VstKeyCode code = vstgui_detail::toVstKey (key);
        const bool used = frame.editor != nullptr ? frame.editor->onKeyDown (code) : frame.onKeyDown (code) == 1;
        if (! used)
            passKeyToHost (key, hostWindow);
        return true;
    }

    juce::String getTooltip() override
    {
        CView* view = frame.getViewAt (lastMouse, true);
        long length = 0;
        if (view == nullptr || ! view->getAttributeSize (kCViewTooltipAttribute, length) || length <= 0)
            return {};
        std::vector<char> text ((std::size_t) length + 1, 0);
        long read = 0;
        view->getAttribute (kCViewTooltipAttribute, length, text.data(), read);
        return juce::String::fromUTF8 (text.data());
    }

    /** Shows the window in the host's, through the embedding window when the editor has
        one (else straight in the host's). */
    void attachTo (void* parent, vstgui_detail::EmbeddingWindow* embedding)
    {
        hostWindow = (::Window) (juce::pointer_sized_uint) parent;
        parentWindow = hostWindow;
        setVisible (false);
        ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
        const unsigned long holder = display != nullptr && embedding != nullptr ? embedding->prepare (getWidth(), getHeight()) : 0;
        if (holder == 0)
        {
            addToDesktop (0, parent);
            setVisible (true);
            return;
        }
        // Made, sized and shown in the parked embedding window, which then moves into the
        // host's whole: the host sees one window arrive (the same at every opening) and no
        // change in its window before that (Ardour, seeing one, would move the window that
        // it saw arrive last).
        setTopLeftPosition (0, 0);
        parentWindow = (::Window) holder;
        addToDesktop (0, (void*) (juce::pointer_sized_uint) holder);
        if (auto* peer = getPeer())
            destruction.emplace (display, (unsigned long) peer->getNativeHandle());
        setVisible (true);
        embedding->enter (hostWindow, frame.size.left, frame.size.top);
        // A host may look at its window's children, and move them into place, on a
        // connection of its own as soon as the editor is open: the server has done all of
        // the above by then (the window is there, mapped and sized, and its arrival never
        // lands after the host's move and undoes it).
        synchronise();
    }

    /** When the X server destroyed the window (with the host's, which held it), JUCE lets
        it go at once without a request about it, before anything handles what the server
        said about the window before: from then on the component has no window at all. */
    void releaseIfDestroyed()
    {
        if (! destruction.has_value() || ! isOnDesktop() || ! destruction->isDestroyed())
            return;
        auto* peer = getPeer();
        ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
        if (peer != nullptr && display != nullptr)
        {
            const juce::XWindowSystemUtilities::ScopedXLock xLock;
            juce::X11Symbols::getInstance()->xDeleteContext (display, (XID) peer->getNativeHandle(), juce::windowHandleXContext);
        }
        removeFromDesktop();
    }

    /** Where the X server has the window on the screen now (in its pixels), once JUCE was
        set right about it; nothing without a window, or while the pointer is on another screen.

        JUCE learns where an embedded window lies on the screen only from that window's own
        events (its configuration, the pointer entering it). Nothing tells it when the host's
        window moves, or when the embedding window moves into the host's, and it would go on
        turning screen points into the window's by the old place: the pointer's (the views'
        hover, the wheel), the menus' and the tooltips'. JUCE also holds the pointer in screen
        coordinates, and replays it as a move whenever a bound or a key changes: once the place
        changed, the pointer that it holds is moved to where the pointer really lies in the
        window, so that those replays land there and not on the view at the old offset. */
    std::optional<juce::Point<int>> followScreenPosition()
    {
        auto* peer = getPeer();
        auto* x11 = juce::XWindowSystem::getInstance();
        ::Display* display = x11->getDisplay();
        if (peer == nullptr || display == nullptr || parentWindow == 0)
            return std::nullopt;

        const auto own = (::Window) peer->getNativeHandle();
        ::Window root = 0, child = 0;
        int rootX = 0, rootY = 0, inX = 0, inY = 0;
        unsigned int buttons = 0;
        {
            const juce::XWindowSystemUtilities::ScopedXLock xLock;
            if (! juce::X11Symbols::getInstance()->xQueryPointer (display, own, &root, &child, &rootX, &rootY, &inX, &inY, &buttons))
                return std::nullopt;
        }
        const juce::Point<int> place (rootX - inX, rootY - inY);
        // JUCE keeps one parent's place for all of its embedded windows: another's events
        // may have changed it since.
        if (place == followed && x11->getPhysicalParentScreenPosition() == followedParent)
            return place;

        // JUCE's own answer to its window's configuration: it asks the server where the
        // parent is now.
        x11->getWindowBounds (own, parentWindow);
        followed = place;
        followedParent = x11->getPhysicalParentScreenPosition();

        auto source = juce::Desktop::getInstance().getMainMouseSource();
        if (auto* under = source.getComponentUnderMouse(); under == this || isParentOf (under))
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                    juce::Point<float> ((float) inX, (float) inY) / (float) peer->getPlatformScaleFactor(),
                                    source.getCurrentModifiers(), juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
        return place;
    }

    /** Waits until the X server has done everything asked of it so far. */
    void synchronise()
    {
        if (auto* display = juce::XWindowSystem::getInstance()->getDisplay())
        {
            const juce::XWindowSystemUtilities::ScopedXLock xLock;
            juce::X11Symbols::getInstance()->xSync (display, False);
        }
    }

    bool holdsKeyboard() const
    {
        auto* x11 = juce::XWindowSystem::getInstance();
        auto* peer = getPeer();
        ::Display* display = x11->getDisplay();
        if (peer == nullptr || display == nullptr)
            return hasKeyboardFocus (true);

        ::Window focus = 0;
        int revertTo = 0;
        {
            const juce::XWindowSystemUtilities::ScopedXLock xLock;
            juce::X11Symbols::getInstance()->xGetInputFocus (display, &focus, &revertTo);
        }
        if (focus == None)
            return false;
        // Keys follow the pointer.
        if (focus == PointerRoot)
            return true;
        const auto own = (::Window) peer->getNativeHandle();
        return x11->isParentWindowOf (own, focus) || x11->isParentWindowOf (focus, own);
    }

private:
    CPoint toFrame (const juce::MouseEvent& e) const
    {
        return CPoint (e.x + frame.size.left, e.y + frame.size.top);
    }

    CFrame& frame;
    ::Window hostWindow = 0;
    /** The window that JUCE's window lies in: the embedding window, else the host's. */
    ::Window parentWindow = 0;
    /** Where the window was, and where JUCE had its parent, when JUCE was last set right. */
    std::optional<juce::Point<int>> followed;
    juce::Point<int> followedParent;
    /** Set while the window lies in a host's window. */
    std::optional<vstgui_detail::WindowDestructionWatch> destruction;
    CPoint lastMouse;
    juce::SharedResourcePointer<vstgui_detail::PinnedLookAndFeel> look;
};

//==============================================================================
CFrame::CFrame (const CRect& rect, void* hostWindow, VSTGUIEditorInterface* frameEditor)
    : CViewContainer (rect, nullptr), editor (frameEditor), window (std::make_unique<Window> (*this))
{
    parentFrame = this;
    window->setBounds (rect.left, rect.top, rect.width(), rect.height());
    if (hostWindow != nullptr)
    {
        embedding = editor != nullptr ? editor->getEmbeddingWindow() : nullptr;
        window->attachTo (hostWindow, embedding);
    }
}

CFrame::~CFrame()
{
    juce::PopupMenu::dismissAllActiveMenus();
    setFocusView (nullptr);
    removeAll (true);
    window = nullptr;
    if (embedding != nullptr)
        embedding->leave();
}

juce::Component& CFrame::getComponent() const
{
    return *window;
}

void CFrame::synchronise()
{
    window->synchronise();
}

void CFrame::releaseDestroyedWindow()
{
    window->releaseIfDestroyed();
}

void CFrame::idle()
{
    window->followScreenPosition();
    std::vector<CView*> dirtyViews;
    collectDirtyViews (dirtyViews);
    for (CView* view : dirtyViews)
        invalidRect (view->getFrameRect());
    if (auto* peer = window->getPeer())
        peer->performAnyPendingRepaintsNow();
}

bool CFrame::setSize (CCoord width, CCoord height)
{
    size.setWidth (width);
    size.setHeight (height);
    window->setSize (width, height);
    if (embedding != nullptr)
        embedding->setSize (width, height);
    return true;
}

bool CFrame::getSize (CRect* rect) const
{
    if (rect == nullptr)
        return false;
    *rect = size;
    return true;
}

bool CFrame::getPosition (CCoord& x, CCoord& y) const
{
    const auto position = window->followScreenPosition().value_or (window->getScreenPosition());
    x = position.x;
    y = position.y;
    return true;
}

void CFrame::getCurrentMouseLocation (CPoint& where) const
{
    window->followScreenPosition();
    const auto local = window->getLocalPoint (nullptr, juce::Desktop::getMousePosition());
    where = CPoint (local.x + size.left, local.y + size.top);
}

long CFrame::getCurrentMouseButtons() const
{
    return toButtons (juce::ModifierKeys::getCurrentModifiersRealtime(), 1);
}

bool CFrame::setFocusView (CView* view)
{
    if (view == focusView)
        return true;
    CView* old = focusView;
    focusView = view;
    if (old != nullptr)
        old->looseFocus();
    if (view != nullptr)
        view->takeFocus();
    return true;
}

CMouseEventResult CFrame::onMouseDown (CPoint& where, const long& buttons)
{
    if (focusView != nullptr && ! focusView->getFrameRect().pointInside (where))
        setFocusView (nullptr);
    return CViewContainer::onMouseDown (where, buttons);
}

void CFrame::setEditField (juce::Component* field)
{
    window->setWantsKeyboardFocus (field == nullptr);
}

bool CFrame::holdsKeyboard() const
{
    return window->holdsKeyboard();
}

long CFrame::onKeyDown (VstKeyCode& key)
{
    if (focusView != nullptr && focusView->onKeyDown (key) == 1)
        return 1;
    return CViewContainer::onKeyDown (key);
}

long CFrame::onKeyUp (VstKeyCode& key)
{
    if (focusView != nullptr && focusView->onKeyUp (key) == 1)
        return 1;
    return CViewContainer::onKeyUp (key);
}

void CFrame::invalidRect (const CRect& rect)
{
    if (window != nullptr)
        window->repaint (rect.left - size.left, rect.top - size.top, rect.width(), rect.height());
}

void CFrame::drawFrame (CDrawContext* context, const CRect& updateRect)
{
    context->setOffset (CPoint (-size.left, -size.top));
    drawRect (context, updateRect);
}

void CFrame::onViewRemoved (CView* view)
{
    for (CView* v = focusView; v != nullptr; v = v->getParentView())
    {
        if (v == view)
        {
            // A view that leaves hands nothing back: it closes what it opened itself.
            focusView = nullptr;
            return;
        }
    }
}
