/*
 * Types key chords on an X display through its own connection, which the constructor opens and the
 * destructor closes; a failed connection leaves the keyboard unavailable.
 */
#include "ScreenKeyboard.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace standalone::test {

ScreenKeyboard::ScreenKeyboard (const std::string& displayName)
{
    Display* d = XOpenDisplay (displayName.c_str());
    if (d == nullptr)
        return;
    display = d;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // The extension belongs to the server, so it can be missing although the connection succeeded.
    available = XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor) != 0;
}

ScreenKeyboard::~ScreenKeyboard()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

void ScreenKeyboard::type (const std::vector<unsigned long>& keySymbols)
{
    auto* d = static_cast<Display*> (display);
    for (auto key : keySymbols)
        XTestFakeKeyEvent (d, XKeysymToKeycode (d, (KeySym) key), True, CurrentTime);
    for (auto key = keySymbols.rbegin(); key != keySymbols.rend(); ++key)
        XTestFakeKeyEvent (d, XKeysymToKeycode (d, (KeySym) *key), False, CurrentTime);
    // Xlib buffers requests; without the flush the key events could wait unsent.
    XFlush (d);
}

} // namespace standalone::test
