#pragma once

#include <string>
#include <vector>

namespace standalone::test {

/** The keyboard of an X display, typed on as a user types (through the XTest extension), so
    that the keys go where the server sends a real keyboard's: to the window that has the
    focus, or to the one under the pointer inside it. */
class ScreenKeyboard
{
public:
    explicit ScreenKeyboard (const std::string& displayName);
    ~ScreenKeyboard();

    ScreenKeyboard (const ScreenKeyboard&) = delete;
    ScreenKeyboard& operator= (const ScreenKeyboard&) = delete;

    /** False when the display cannot be reached or has no XTest extension. */
    bool isAvailable() const noexcept { return available; }

    /** Presses the keys (X key symbols) in order and releases them in reverse, as a chord
        such as Control+Q is typed. */
    void type (const std::vector<unsigned long>& keySymbols);

private:
    void* display = nullptr;   // Display*
    bool available = false;
};

} // namespace standalone::test
