#pragma once

#include <string>
#include <sys/types.h>

namespace vornix::test {

/**
    A virtual X display of the test's own (Xvfb, 24-bit colour) with a window manager
    (openbox) on it, as plug-in windows expect: DISPLAY points at it while it lives. A test
    that opens real windows uses one, so that its windows and screenshots meet no other
    test's. Both processes are ended when it goes.
*/
class PrivateDisplay
{
public:
    PrivateDisplay();
    ~PrivateDisplay();

    PrivateDisplay (const PrivateDisplay&) = delete;
    PrivateDisplay& operator= (const PrivateDisplay&) = delete;

    /** False when Xvfb or its window manager could not be started (the test is then skipped). */
    bool isRunning() const { return server > 0; }
    const std::string& getName() const { return name; }

private:
    pid_t server = -1;
    pid_t windowManager = -1;
    std::string name;
    std::string savedDisplay;
    bool hadDisplay = false;
};

} // namespace vornix::test
