#pragma once

#include <PresetManager.h>

#include <string>
#include <vector>

namespace vornix::test {

/** The manager's lists as lines, one per entry, numbered by position: "P0 Init USER",
    "P0 B0 Main", "P0 B0 I0 A". */
inline std::vector<std::string> memoryTree (const PresetManager& manager)
{
    std::vector<std::string> lines;
    auto banks = manager.read();

    for (int b = 0; b < banks->getBankCount(); ++b)
    {
        const std::string bankLine = "P" + std::to_string (b);
        lines.push_back (bankLine + " " + banks->getBankName (b) + (banks->isUserBank (b) ? " USER" : " FACTORY"));

        for (int s = 0; s < banks->getSubBankCount (b); ++s)
        {
            const std::string subBankLine = bankLine + " B" + std::to_string (s);
            lines.push_back (subBankLine + " " + banks->getSubBankName (b, s));

            for (int p = 0; p < banks->getPresetCount (b, s); ++p)
                lines.push_back (subBankLine + " I" + std::to_string (p) + " " + banks->getPresetName (b, s, p));
        }
    }

    return lines;
}

} // namespace vornix::test
