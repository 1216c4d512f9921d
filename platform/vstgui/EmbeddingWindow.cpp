#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "EmbeddingWindow.h"

#include "WindowDestructionWatch.h"

namespace vstgui_detail {

/** The windows of one editor on JUCE's connection, once made. */
struct EmbeddingWindow::Windows
{
    ::Display* display = nullptr;
    /** Hidden, never mapped: holds the embedding window while the editor is closed. */
    ::Window parking = 0;
    ::Window embedding = 0;
    /** Watches the embedding window, which goes with the host's window that holds it. */
    std::unique_ptr<WindowDestructionWatch> destruction;
};

namespace {

/** Makes a plain window at the size given in parent, with the attributes given. */
::Window makeWindow (::Display* display, ::Window parent, int width, int height, unsigned long mask, XSetWindowAttributes& attributes)
{
    auto* symbols = juce::X11Symbols::getInstance();
    return symbols->xCreateWindow (display, parent, 0, 0, (unsigned) juce::jmax (1, width), (unsigned) juce::jmax (1, height), 0,
                                   CopyFromParent, InputOutput, nullptr, mask, &attributes);
}

} // namespace

EmbeddingWindow::EmbeddingWindow() = default;

EmbeddingWindow::~EmbeddingWindow()
{
    if (windows == nullptr)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* symbols = juce::X11Symbols::getInstance();
    // Destroying the parking window takes the embedding window along when it is parked.
    if (! windows->destruction->isDestroyed())
        symbols->xDestroyWindow (windows->display, windows->embedding);
    symbols->xDestroyWindow (windows->display, windows->parking);
}

unsigned long EmbeddingWindow::prepare (int width, int height)
{
    ::Display* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return 0;
    if (windows != nullptr && windows->destruction->isDestroyed())
    {
        // Gone with a host's window: a new one.
        {
            const juce::XWindowSystemUtilities::ScopedXLock xLock;
            juce::X11Symbols::getInstance()->xDestroyWindow (display, windows->parking);
        }
        windows = nullptr;
    }
    auto* symbols = juce::X11Symbols::getInstance();
    if (windows == nullptr)
    {
        windows = std::make_unique<Windows>();
        windows->display = display;
        const juce::XWindowSystemUtilities::ScopedXLock xLock;
        XSetWindowAttributes parking {};
        // Never the window manager's, and never shown.
        parking.override_redirect = True;
        windows->parking = makeWindow (display, symbols->xDefaultRootWindow (display), 1, 1, CWOverrideRedirect, parking);
        XSetWindowAttributes embedding {};
        // Its destruction must reach the watch; the frame's own window takes the input.
        embedding.event_mask = StructureNotifyMask;
        embedding.background_pixmap = None;
        windows->embedding = makeWindow (display, windows->parking, width, height, CWEventMask | CWBackPixmap, embedding);
        windows->destruction = std::make_unique<WindowDestructionWatch> (display, windows->embedding);
    }
    setSize (width, height);
    return windows->embedding;
}

void EmbeddingWindow::enter (unsigned long hostWindow, int x, int y)
{
    if (windows == nullptr)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* symbols = juce::X11Symbols::getInstance();
    symbols->xReparentWindow (windows->display, windows->embedding, (::Window) hostWindow, x, y);
    symbols->xMapWindow (windows->display, windows->embedding);
}

void EmbeddingWindow::setSize (int width, int height)
{
    if (windows == nullptr)
        return;
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    juce::X11Symbols::getInstance()->xResizeWindow (windows->display, windows->embedding, (unsigned) juce::jmax (1, width),
                                                    (unsigned) juce::jmax (1, height));
}

void EmbeddingWindow::leave()
{
    if (windows == nullptr || windows->destruction->isDestroyed())
        return;
    const juce::XWindowSystemUtilities::ScopedXLock xLock;
    auto* symbols = juce::X11Symbols::getInstance();
    symbols->xUnmapWindow (windows->display, windows->embedding);
    symbols->xReparentWindow (windows->display, windows->embedding, windows->parking, 0, 0);
    // The host may look at its window's children as soon as the editor closed.
    symbols->xSync (windows->display, False);
}

} // namespace vstgui_detail
