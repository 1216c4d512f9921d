#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace vornix::test {

/** The pointer of an X display, driven as a user's mouse is (through the XTest extension,
    so the events reach whatever window lies under the pointer, as real ones do). */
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
    /** The left button goes down, or up, where the pointer is. */
    void press();
    void release();

private:
    void* display = nullptr;   // Display*
    bool available = false;
};

} // namespace vornix::test
