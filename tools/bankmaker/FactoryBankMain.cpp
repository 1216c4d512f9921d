// vornix-factory-bank: makes the product's factory bank file from its patch descriptions.

#include "FactoryBank.h"

#include "ProductPaths.h"

#include <cstdio>

// Exits with 2 for a wrong argument count, 1 when reading or writing fails and 0 on success.
int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: vornix-factory-bank <descriptions folder> <output .vykbank2>\n");
        return 2;
    }

    std::vector<vornix::factoryBank::PatchDescription> patches;
    std::string error;
    const auto paths = vornix::createProductPaths();

    // Relative arguments are taken from the working directory. The bank is written only if all
    // descriptions were read without a mistake, and either step leaves its message in error.
    if (! vornix::factoryBank::readDescriptions (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), patches, error)
        || ! vornix::factoryBank::writeBankFile (patches, *paths, juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]), error))
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        return 1;
    }

    std::printf ("wrote %s: %zu presets\n", argv[2], patches.size());
    return 0;
}
