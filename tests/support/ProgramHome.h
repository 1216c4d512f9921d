#pragma once

namespace vornix::test::programHome {

/** The variable that names the home of the test program that started this one. Every program
    that links the shared helpers, started where it is unset or empty (by a developer, ctest or
    a script), makes a home of its own before any of its tests runs and removes it when it ends
    (ProgramHome.cpp); a program that a test starts keeps the home and folders it is given. */
inline constexpr const char* variable = "VORNIX_TEST_HOME";

/** The file that marks a home a program made of its own, once it holds the home: every program
    that lives in a home holds a lock on its folder while it lives. A program ended by a signal
    leaves its home behind; the next program that makes a home of its own, in the same
    temporary folder, removes each marked home of the user's that no program holds. */
inline constexpr const char* ownerMark = ".vornix-test-home";

} // namespace vornix::test::programHome
