// vornix-aax-host: loads an AAX plug-in library of our layer as a host does and prints its
// description; with --parameters, also makes an instance of its first effect and lists its
// parameters and state chunks. An instance of the product's adapter that holds no plug-in
// is a failure, told on the standard error with the folders where the adapter looked.

#include "AaxLibrary.h"
#include "DescriptionPrinter.h"
#include "HostInstance.h"

#include "Configuration.h"
#include "PluginFolders.h"

#include <AAX_CString.h>
#include <AAX_IEffectParameters.h>

#include <cstring>
#include <exception>
#include <iostream>
#include <vector>

using namespace vornix::aaxhost;

namespace {

/** True for an instance of the product's adapter that holds no plug-in: its product chunk is
    then empty, while a plug-in's state never is. */
bool holdsNoPlugin (const AAX_SEffectRecord& effect, const std::vector<HostInstance::Chunk>& chunks)
{
    if (effect.effectID != Quarvel::BUNDLE_ID)
        return false;

    for (const auto& chunk : chunks)
        if (chunk.id == Quarvel::cWrapper_ProductID && chunk.result == AAX_SUCCESS && ! chunk.Data().empty())
            return false;

    return true;
}

/** Where the adapter looked for its plug-in and what each folder held, as the adapter judges
    the folders of its own path (it says nothing itself on the host's output). */
void explainMissingPlugin (std::ostream& out, const AaxLibrary& library)
{
    const std::string file = Quarvel::PluginFileName();
    out << "vornix-aax-host: the effect holds no plug-in. The adapter looks for " << file << " in these folders, in this order:\n";

    for (const auto& candidate : Quarvel::ExaminePluginFolders (file, Quarvel::PluginFolders::OfAdapter (library.Path())))
    {
        out << "  " << candidate.folder << ": ";

        switch (candidate.trust)
        {
            case Quarvel::PathTrust::Missing: out << "not there\n"; break;
            case Quarvel::PathTrust::Refused: out << "refused: " << candidate.detail << "\n"; break;
            case Quarvel::PathTrust::Trusted:
                out << "there, but the adapter did not take it for " << Quarvel::MANUFACTURER_NAME << "'s " << Quarvel::VST_PLUGIN_NAME
                    << " (a log.conf beside the adapter has it log why)\n";
                break;
        }
    }
}

/** Lists an instance's parameters and chunks. @returns false for an adapter's instance that
    holds no plug-in */
bool listInstance (const AaxLibrary& library)
{
    const auto& effects = library.Description().effects;

    if (effects.empty())
    {
        std::cout << "No effect to make an instance of\n";
        return true;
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

    const auto chunks = instance.SaveChunks();

    for (const auto& chunk : chunks)
        std::cout << "Chunk " << chunk.id << ": " << chunk.Data().size() << " bytes, result " << chunk.result << "\n";

    return ! holdsNoPlugin (effects.front(), chunks);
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

        const bool holdsWhatItWraps = argc < 3 || listInstance (library);
        std::cout.flush();

        if (! holdsWhatItWraps)
        {
            explainMissingPlugin (std::cerr, library);
            return 1;
        }

        return library.RegisterResult() == ACF_OK ? 0 : 1;
    }
    catch (const std::exception& e)
    {
        std::cerr << "vornix-aax-host: " << e.what() << "\n";
        return 1;
    }
}
