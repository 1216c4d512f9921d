#pragma once

#include <string>
#include <vector>

namespace vornix::test {

/** The bytes of one record: the tag, the payload's length high byte first, the payload. */
inline std::string record (const std::string& tag, const std::string& payload)
{
    std::string bytes = tag.substr (0, 4);
    bytes += (char) ((payload.size() >> 8) & 0xff);
    bytes += (char) (payload.size() & 0xff);
    return bytes + payload;
}

/** A preset of a bank file: its name and its pairs of words. */
struct FilePreset
{
    std::string name;
    std::vector<std::pair<std::string, std::string>> pairs;
};

/** The bytes of a bank file with the given bank, sub-banks and presets. */
inline std::string bankFileBytes (const std::string& bank,
                                  const std::vector<std::pair<std::string, std::vector<FilePreset>>>& subBanks)
{
    auto count = [] (size_t n) { return n < 10 ? "0" + std::to_string (n) : std::to_string (n); };
    std::string bytes = record ("VYK2", "0000") + record ("BANK", bank) + record ("NBSB", count (subBanks.size()));

    for (const auto& [name, presets] : subBanks)
    {
        bytes += record ("SBNK", name) + record ("NBPR", count (presets.size()));

        for (const FilePreset& preset : presets)
        {
            bytes += record ("PRST", preset.name) + record ("NBPA", count (preset.pairs.size()));

            for (const auto& [parameter, value] : preset.pairs)
                bytes += record ("PARA", parameter) + record ("PARV", value);
        }
    }

    return bytes;
}

/** A preset whose parameter file takes about 8 kB, more than a nearly full disk holds: 40
    words of 200 bytes. */
inline FilePreset largePreset (const std::string& name)
{
    FilePreset preset { name, {} };

    for (int i = 0; i < 40; ++i)
        preset.pairs.emplace_back ("K" + std::to_string (i), std::string (200, 'v'));

    return preset;
}

} // namespace vornix::test
