#pragma once

namespace vornix::test::programHome {

/** The variable that names the home of the test program that started this one. Every program
    that links the shared helpers, started where it is unset or empty (by a developer, ctest or
    a script), makes a home of its own before any of its tests runs and removes it when it ends
    (ProgramHome.cpp); a program that a test starts keeps the home and folders it is given. */
inline constexpr const char* variable = "VORNIX_TEST_HOME";

} // namespace vornix::test::programHome
