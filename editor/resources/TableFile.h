#pragma once

#include <map>
#include <string>
#include <vector>

namespace vornix::resources {

/** The rows of a tab-separated data file: blank lines and lines starting with '#' left out. */
std::vector<std::vector<std::string>> readTableFile (const std::string& path);

/** The whole text of a file. Throws when it cannot be read. */
std::string readTextFile (const std::string& path);

/** The rows of a data file's text, as readTableFile gives them. */
std::vector<std::vector<std::string>> parseTableText (const std::string& text);

/** Arguments written "key=value,key=value" ("-": none). */
std::map<std::string, std::string> parseArguments (const std::string& text);

/** A whole number in a field; fallback for "-" and for text that is not one. */
int toInt (const std::string& field, int fallback = 0);

} // namespace vornix::resources
