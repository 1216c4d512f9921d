#pragma once

#include <string>

namespace vornix::os {

/** The absolute path of the loaded file (program or shared library) that holds the given
    address, or an empty text when no loaded file holds it. A library that a host opened
    through a relative path is still reported by its absolute path. */
std::string getModulePath (const void* addressInside);

} // namespace vornix::os
