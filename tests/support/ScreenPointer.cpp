/*
 * Sends pointer and keyboard events to an X server through XTest, over a connection of its own.
 * The constructor opens the connection and asks for the extension; the actions check neither, so a
 * caller must see isAvailable() true before using them. Each action queues its requests and then
 * waits in done() until the server has handled them.
 */
#include "ScreenPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstring>
#include <utility>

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
    // Kept even when the extension turns out to be absent, so the destructor goes by this pointer
    // and not by available.
    display = d;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    available = XTestQueryExtension (d, &eventBase, &errorBase, &major, &minor) != 0;
}

ScreenPointer::~ScreenPointer()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void ScreenPointer::done()
{
    // A round trip, not a flush: when an action returns the server has made its events, so a
    // window on another connection that syncs afterwards finds them waiting.
    XSync (asDisplay (display), False);
}

void ScreenPointer::moveTo (juce::Point<int> screenPosition)
{
    // Screen -1 stands for the screen the pointer is on.
    XTestFakeMotionEvent (asDisplay (display), -1, screenPosition.x, screenPosition.y, CurrentTime);
    done();
}

void ScreenPointer::comeOver (juce::Rectangle<int> windowOnScreen)
{
    // Starting outside makes the second move a crossing even if the pointer already lay in the
    // window. For a corner at (100, 50) the moves go to (92, 42) and (108, 58).
    moveTo (windowOnScreen.getTopLeft() - juce::Point<int> (8, 8));
    moveTo (windowOnScreen.getTopLeft() + juce::Point<int> (8, 8));
}

void ScreenPointer::press()
{
    XTestFakeButtonEvent (asDisplay (display), Button1, True, CurrentTime);
    done();
}

void ScreenPointer::release()
{
    XTestFakeButtonEvent (asDisplay (display), Button1, False, CurrentTime);
    done();
}

void ScreenPointer::doubleClick()
{
    // The server spaces the events as a hand does (XTest's delays, in milliseconds, count
    // from the event before).
    const std::pair<bool, unsigned long> events[] = { { true, 0 }, { false, 12 }, { true, 40 }, { false, 12 } };

    // The delays add up: the second press comes 52 ms after the first, and the last release at 64
    // ms.
    for (const auto& [down, delay] : events)
        XTestFakeButtonEvent (asDisplay (display), Button1, down ? True : False, delay);

    done();
}

void ScreenPointer::typeKey (unsigned long keySymbol)
{
    typeChord ({ keySymbol });
}

void ScreenPointer::holdKey (unsigned long keySymbol)
{
    Display* d = asDisplay (display);
    // A key code names a key, not a character, so a symbol that needs Shift gets it only if the
    // caller holds Shift too.
    XTestFakeKeyEvent (d, XKeysymToKeycode (d, (KeySym) keySymbol), True, CurrentTime);
    done();
}

void ScreenPointer::letGoOfKey (unsigned long keySymbol)
{
    Display* d = asDisplay (display);
    XTestFakeKeyEvent (d, XKeysymToKeycode (d, (KeySym) keySymbol), False, CurrentTime);
    done();
}

void ScreenPointer::stopRepeating (unsigned long keySymbol)
{
    Display* d = asDisplay (display);
    XKeyboardControl control {};
    control.key = XKeysymToKeycode (d, (KeySym) keySymbol);
    control.auto_repeat_mode = AutoRepeatModeOff;
    // Without KBKey in the mask the mode would apply to the whole keyboard instead of this key.
    XChangeKeyboardControl (d, KBKey | KBAutoRepeatMode, &control);
    done();
}

void ScreenPointer::typeChord (const std::vector<unsigned long>& keySymbols)
{
    Display* d = asDisplay (display);
    for (auto key : keySymbols)
        XTestFakeKeyEvent (d, XKeysymToKeycode (d, (KeySym) key), True, CurrentTime);
    // Released backwards, so a modifier given first is still down when the later keys go up:
    // Control down, Q down, Q up, Control up.
    for (auto key = keySymbols.rbegin(); key != keySymbols.rend(); ++key)
        XTestFakeKeyEvent (d, XKeysymToKeycode (d, (KeySym) *key), False, CurrentTime);
    done();
}

void ScreenPointer::typeText (const std::string& text)
{
    for (const char c : text)
    {
        // Latin-1 key symbols are their characters.
        const auto symbol = (unsigned long) (unsigned char) c;
        // These characters get Shift as on a US layout; others are sent bare, so they must be what
        // their key gives without Shift.
        if ((c >= 'A' && c <= 'Z') || std::strchr ("_&()+", c) != nullptr)
            typeChord ({ XK_Shift_L, symbol });
        else
            typeKey (symbol);
    }
}

} // namespace vornix::test
