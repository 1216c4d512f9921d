#pragma once

#include <optional>
#include <string>

namespace vornix::os {

/** Reads one text value of a key of the machine's registry, which is read-only here.

    The key "Software\Vendor\Product" (the leading "Software" is optional; "\" or "/"
    separate its parts) lives in the file Vendor/Product/registry under each XDG
    configuration folder, searched user first, then system. The file holds one
    name=value line per value; blank lines and lines starting with '#' are skipped,
    names compare without regard to case and the value is the text after the first '='
    without its surrounding blanks. A missing file or value gives no value, as a missing
    registry value does.
    Key parts that are empty, "." or ".." give no value, so a key never leaves its folder. */
std::optional<std::string> readRegistryValue (const std::string& key, const std::string& valueName);

} // namespace vornix::os
