// One instance of the plug-in in a process of its own, on the data folder that XDG_DATA_HOME
// names, as a second host's would be. The plug-in tests drive the store through the instance's
// own preset commands, one command a line on its standard input, and read one answer a line
// from its standard output:
//
//   (start)              ready
//   select <b> <s> <p>   the names selected, "<bank>/<sub-bank>/<preset>"
//   set <index> <value>  "ok", once the value is set as a knob turn sets it
//   save                 the save's answer (0, or CVornix's codes)
//   saveanew             the answer of a save that makes a preset gone anew
//   new <b> <s>          the answer of a save as a new preset, and the names selected
//   newsubbank <b>       the answer of a save as a new sub-bank, and the names selected
//   delete <b> <s> <p>   "ok", once the toolbar's delete (which keeps the last preset) ran
//   deletebank <b>       "ok", once the toolbar's delete of a bank ran
//   names                the names selected and "edited" or "stored"
//   poll                 "reloaded" or "unchanged", as the editor's tick asks the store
//   hold                 "held", once the instance holds the store as its import of a large
//                        bank would, until release
//   release              "released", once it let go of the store
//   quit                 closes the instance and ends

#include <CVornix.h>
#include <PresetManager.h>
#include <ProductParts.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace {

VstIntPtr hostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::string namesOf (vornix::CVornix& instrument)
{
    char bank[vornix::CVornix::nameSize], subBank[vornix::CVornix::nameSize], preset[vornix::CVornix::nameSize];
    instrument.getCurrentNames (bank, subBank, preset);
    return std::string (bank) + "/" + subBank + "/" + preset;
}

} // namespace

int main()
{
    using namespace vornix;

    StandInParts parts;
    std::unique_ptr<AudioEffect> effect (createEffectInstance (&hostCallback, parts));
    auto* instrument = dynamic_cast<CVornix*> (effect.get());

    if (instrument == nullptr || instrument->getPresetManager() == nullptr)
    {
        std::cout << "no instance" << std::endl;
        return 1;
    }

    std::cout << "ready" << std::endl;
    std::string line;
    std::unique_ptr<PresetManager::StoreCommand> holding;

    while (std::getline (std::cin, line))
    {
        std::istringstream words (line);
        std::string command;
        words >> command;
        int bank = 0, subBank = 0, preset = 0;

        if (command == "select" && words >> bank >> subBank >> preset)
        {
            instrument->selectBankSubBankPreset (bank, subBank, preset);
            std::cout << namesOf (*instrument) << std::endl;
        }
        else if (float value = 0; command == "set" && words >> bank >> value)
        {
            instrument->setParameterAutomated (bank, value);
            std::cout << "ok" << std::endl;
        }
        else if (command == "save" || command == "saveanew")
        {
            std::cout << statusCode (instrument->savePreset (command == "saveanew")) << std::endl;
        }
        else if (command == "new" && words >> bank >> subBank)
        {
            const int status = statusCode (instrument->saveAsNewPreset (bank, subBank));
            std::cout << status << " " << namesOf (*instrument) << std::endl;
        }
        else if (command == "newsubbank" && words >> bank)
        {
            const int status = statusCode (instrument->saveAsNewSubBank (bank));
            std::cout << status << " " << namesOf (*instrument) << std::endl;
        }
        else if (command == "delete" && words >> bank >> subBank >> preset)
        {
            instrument->deletePreset (bank, subBank, preset, CVornix::DeleteGuard::keepLast);
            std::cout << "ok" << std::endl;
        }
        else if (command == "deletebank" && words >> bank)
        {
            instrument->deleteBank (bank, CVornix::DeleteGuard::keepLast);
            std::cout << "ok" << std::endl;
        }
        else if (command == "names")
        {
            std::cout << namesOf (*instrument) << (instrument->isPresetEdited() ? " edited" : " stored") << std::endl;
        }
        else if (command == "poll")
        {
            std::cout << (instrument->getPresetManager()->reloadIfModifiedElsewhere() ? "reloaded" : "unchanged") << std::endl;
        }
        else if (command == "hold")
        {
            holding = std::make_unique<PresetManager::StoreCommand> (*instrument->getPresetManager());
            std::cout << (holding->isHeld() ? "held" : "busy") << std::endl;
        }
        else if (command == "release")
        {
            holding.reset();
            std::cout << "released" << std::endl;
        }
        else if (command == "quit")
        {
            break;
        }
        else
        {
            std::cout << "unknown " << line << std::endl;
        }
    }

    holding.reset();
    effect.reset();
    return 0;
}
