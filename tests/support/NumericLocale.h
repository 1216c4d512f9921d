#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace vornix::test {

/** Sets the process's locale to one that writes a decimal comma (as hosts may), for the life
    of the object; the test fails when the machine lacks it (scripts/setup.sh installs it). */
class CommaLocale
{
public:
    CommaLocale()
    {
        const char* current = std::setlocale (LC_ALL, nullptr);
        previous = current != nullptr ? current : "C";
        set = std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr;
        EXPECT_TRUE (set) << "the de_DE.UTF-8 locale is missing: the Debian package locales-all provides it";

        char text[16];
        std::snprintf (text, sizeof (text), "%.1f", 0.5);
        EXPECT_STREQ ("0,5", text) << "the locale does not write a decimal comma";
    }

    ~CommaLocale() { std::setlocale (LC_ALL, previous.c_str()); }

    CommaLocale (const CommaLocale&) = delete;
    CommaLocale& operator= (const CommaLocale&) = delete;

private:
    std::string previous;
    bool set = false;
};

} // namespace vornix::test
