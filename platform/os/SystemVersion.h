#pragma once

namespace vornix::os {

/** The version of the operating system as the product's code asks for it. */
struct SystemVersion
{
    int major = 0;
    int minor = 0;
};

/** Reports a current desktop system (10.0), so code that chooses by version takes the
    road of today's systems. */
SystemVersion getSystemVersion() noexcept;

} // namespace vornix::os
