// vornix-aax-host: loads an AAX plug-in library of our layer as a host does and prints its
// description; with --parameters, also makes an instance of its first effect and lists its
// parameters and state chunks.

#include "AaxLibrary.h"
#include "DescriptionPrinter.h"
#include "HostInstance.h"

#include <AAX_CString.h>
#include <AAX_IEffectParameters.h>

#include <cstring>
#include <exception>
#include <iostream>

using namespace vornix::aaxhost;

namespace {

void listInstance (const AaxLibrary& library)
{
    const auto& effects = library.Description().effects;

    if (effects.empty())
    {
        std::cout << "No effect to make an instance of\n";
        return;
    }

    HostInstance instance (library, effects.front());

    for (const auto& id : instance.ParameterIDs())
    {
        AAX_CString name, text;
        int32_t steps = 0;
        instance.Parameters().GetParameterName (id.c_str(), &name);
        instance.Parameters().GetParameterValueString (id.c_str(), &text);
        instance.Parameters().GetParameterNumberOfSteps (id.c_str(), &steps);
        std::cout << "Parameter " << id << " \"" << name.Get() << "\" = " << text.Get() << " (" << steps << " steps)\n";
    }

    for (const auto& chunk : instance.SaveChunks())
        std::cout << "Chunk " << chunk.id << ": " << chunk.Data().size() << " bytes, result " << chunk.result << "\n";
}

} // namespace

int main (int argc, char** argv)
{
    if (argc < 2 || (argc == 3 && std::strcmp (argv[2], "--parameters") != 0) || argc > 3)
    {
        std::cerr << "usage: vornix-aax-host LIBRARY [--parameters]\n";
        return 2;
    }

    try
    {
        AaxLibrary library (argv[1]);
        std::cout << "Description result: " << library.RegisterResult() << "\n";
        PrintDescription (std::cout, library.Description());

        if (argc == 3)
            listInstance (library);

        std::cout.flush();
        return library.RegisterResult() == ACF_OK ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::cerr << "vornix-aax-host: " << e.what() << "\n";
        return 1;
    }
}
