#pragma once

#include <map>
#include <string>
#include <vector>

namespace vornix::resources {

/** The rows of a tab-separated data file: blank lines and lines starting with '#' left out. */
std::vector<std::vector<std::string>> readTableFile (const std::string& path);

/** Arguments written "key=value,key=value" ("-": none). */
std::map<std::string, std::string> parseArguments (const std::string& text);

/** A whole number in a field; fallback for "-" and for text that is not one. */
int toInt (const std::string& field, int fallback = 0);

} // namespace vornix::resources
