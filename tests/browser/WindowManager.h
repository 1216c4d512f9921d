#pragma once

namespace vornix::test {

/**
    Makes sure that the test display has a window manager, which top-level windows need (on
    a bare virtual display they die on X errors). One that runs already is used; otherwise
    openbox is started on its own, detached, and ends with the display.
*/
void ensureWindowManager();

} // namespace vornix::test
