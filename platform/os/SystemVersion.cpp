/*
 * Answers each version query with one constant, without asking the running system.
 */
#include "SystemVersion.h"

namespace vornix::os {

SystemVersion getSystemVersion() noexcept
{
    return { 10, 0 };
}

} // namespace vornix::os
