/*
 * Sends made-up mouse and key events to an X display over a connection of its own, opened by the
 * constructor and closed by the destructor. Text is split into characters, each sent as a chord,
 * and a single key is a chord of one. The sending methods do not check the connection, so ask
 * isAvailable() first.
 */
#include "ScreenPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstring>

namespace vornix::test {

namespace {

Display* asDisplay (void* display)
{
    return static_cast<Display*> (display);
}

} // namespace

ScreenPointer::ScreenPointer (const std::string& displayName)
{
    Display* d = XOpenDisplay (displayName.c_str());
    if (d == nullptr)
        return;
    display = d;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    available = XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor) != 0;
}

ScreenPointer::~ScreenPointer()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void ScreenPointer::moveTo (juce::Point<int> screenPosition)
{
    XTestFakeMotionEvent (asDisplay (display), -1, screenPosition.x, screenPosition.y, CurrentTime);
    // Xlib buffers requests; without the flush the event could wait there unsent.
    XFlush (asDisplay (display));
}

void ScreenPointer::press()
{
    XTestFakeButtonEvent (asDisplay (display), Button1, True, CurrentTime);
    XFlush (asDisplay (display));
}

void ScreenPointer::release()
{
    XTestFakeButtonEvent (asDisplay (display), Button1, False, CurrentTime);
    XFlush (asDisplay (display));
}

void ScreenPointer::typeKey (unsigned long keySymbol)
{
    typeChord ({ keySymbol });
}

void ScreenPointer::typeChord (const std::vector<unsigned long>& keySymbols)
{
    Display* d = asDisplay (display);
    for (auto key : keySymbols)
        XTestFakeKeyEvent (d, XKeysymToKeycode (d, (KeySym) key), True, CurrentTime);
    // Keys go up in reverse order, so a Shift listed first is held until the others are released.
    for (auto key = keySymbols.rbegin(); key != keySymbols.rend(); ++key)
        XTestFakeKeyEvent (d, XKeysymToKeycode (d, (KeySym) *key), False, CurrentTime);
    XFlush (d);
}

void ScreenPointer::typeText (const std::string& text)
{
    for (const char c : text)
    {
        // Latin-1 key symbols are their characters.
        const auto symbol = (unsigned long) (unsigned char) c;
        // A key code names a key, not a character, so these characters need Shift held as well.
        if ((c >= 'A' && c <= 'Z') || std::strchr ("_&()+", c) != nullptr)
            typeChord ({ XK_Shift_L, symbol });
        else
            typeKey (symbol);
    }
}

} // namespace vornix::test
