#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace vornix::test {

/** The pointer and the keyboard of an X display, driven as a user's are (through the XTest
    extension, so the events reach whatever window lies under the pointer or has the focus,
    as real ones do). */
class ScreenPointer
{
public:
    explicit ScreenPointer (const std::string& displayName);
    ~ScreenPointer();

    ScreenPointer (const ScreenPointer&) = delete;
    ScreenPointer& operator= (const ScreenPointer&) = delete;

    /** False when the display cannot be reached or has no XTest extension. */
    bool isAvailable() const noexcept { return available; }

    void moveTo (juce::Point<int> screenPosition);
    /** Comes over a window from just outside it, into its top left corner, as a user's hand
        reaches for a window that just appeared: the window hears the pointer cross into it. */
    void comeOver (juce::Rectangle<int> windowOnScreen);
    /** The left button goes down, or up, where the pointer is. */
    void press();
    void release();
    /** Two clicks of the left button where the pointer is, their four events sent to the
        server together and spaced by it: however late this program runs, they come as close
        together as a double click needs. */
    void doubleClick();
    /** Types a key (an X key symbol) into whatever window has the keyboard focus. */
    void typeKey (unsigned long keySymbol);
    /** A key (an X key symbol) goes down, or up, as a hand holds a key while it types and
        lets go of it later. */
    void holdKey (unsigned long keySymbol);
    void letGoOfKey (unsigned long keySymbol);
    /** The key (an X key symbol) no longer repeats while held, on the whole display: a test
        that holds it for as long as a busy machine takes to answer types it only once. */
    void stopRepeating (unsigned long keySymbol);
    /** Presses the keys (X key symbols) in order and releases them in reverse, as a chord
        such as Control+Q is typed. */
    void typeChord (const std::vector<unsigned long>& keySymbols);
    /** Types letters, digits and the punctuation of names as a user does (Shift held for
        capitals and for the characters above others on the keyboard). */
    void typeText (const std::string& text);

private:
    void done();

    void* display = nullptr;   // Display*
    bool available = false;
};

} // namespace vornix::test
