// vornix-patch: writes a Vornix state (the 5,276-byte program block a host keeps as the
// plug-in's chunk): the default program with the given parameter words changed. With --list it
// prints every parameter's name, word and value text, to see what a word means.

#include "ParameterIndex.h"
#include "ParameterNames.h"
#include "ProgramBlock.h"
#include "ValueTexts.h"

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace vornix;

namespace {

void usage()
{
    std::fprintf (stderr, "usage: vornix-patch [--out <file>] [--name <text>] [--list] [index=word ...]\n");
}

// Writes to a ".part" file next to the target and renames it at the end, so a failed write leaves
// an existing state file as it was.
bool writeState (const std::string& path, const ProgramBlock& block)
{
    const std::string temporary = path + ".part";
    std::FILE* f = std::fopen (temporary.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = std::fwrite (&block, sizeof block, 1, f) == 1;
    // Closed even after a short write, and before the rename; a failing close can be the first
    // sign that buffered bytes were not stored.
    const bool closed = std::fclose (f) == 0;
    if (! written || ! closed || std::rename (temporary.c_str(), path.c_str()) != 0)
    {
        std::remove (temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

// Arguments are applied to the default program from left to right, so a later index=word for the
// same parameter wins. Listing and writing wait until all of them have been read.
int main (int argc, char** argv)
{
    ProgramBlock block {};
    makeDefaultProgram (block);
    std::string out;
    bool list = false;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // As the last argument, either option has no value, falls through to the index=word
        // parsing and ends in the usage text.
        if ((arg == "--out" || arg == "--name") && i + 1 < argc)
        {
            if (arg == "--out")
                out = argv[++i];
            else
                setProgramName (block, argv[++i]);
            continue;
        }
        if (arg == "--list")
        {
            list = true;
            continue;
        }
        const auto equals = arg.find ('=');
        char* end = nullptr;
        const long index = std::strtol (arg.c_str(), &end, 10);
        // The number must end exactly at the equals sign. In "12=0.5" both are at offset 2, so
        // word 12 is looked up; in "12x=0.5" parsing stops at 2 but the sign is at 3, and the
        // argument is refused.
        float* word = equals != std::string::npos && end == arg.c_str() + equals ? parameterWord (block, (int) index) : nullptr;
        if (word == nullptr)
        {
            usage();
            return 2;
        }
        *word = std::strtof (arg.c_str() + equals + 1, nullptr);
    }

    if (list)
        for (int i = 0; i < param::kCount; ++i)
        {
            char text[256] = "";
            formatParameterValue (block, i, text, sizeof text);
            std::printf ("%3d %-32s %9.4f  %s\n", i, getParameterDisplayName (i), getParameterValue (block, i), text);
        }
    if (! out.empty() && ! writeState (out, block))
    {
        std::fprintf (stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    if (out.empty() && ! list)
        usage();
    // A run that neither wrote nor listed anything counts as a usage error.
    return out.empty() && ! list ? 2 : 0;
}
