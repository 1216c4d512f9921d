// One process running the preset store on the data folder that XDG_DATA_HOME names, as a
// second host would. The presets tests drive it through its standard input, one command a
// line, and read its answers from its standard output:
//
//   (start)         ready <instance number>
//   tree            the store's lines (memoryTree), then "end"
//   newbank <name>  the edit's result
//   poll            "reloaded" or "unchanged" (what the editor's polling tick does)
//   count           the number of running processes
//   hold            "held", once it holds the store as a long edit of its own does (its
//                   commands go on meanwhile, inside the hold), or "busy"
//   release         "released", once it let go
//   holdfor <ms>    "held", then lets go after ms milliseconds and answers "released"
//   quit            closes the store, answers "closed" and ends

#include "support/StoreDump.h"

#include <PresetManager.h>
#include <ProductPaths.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <sstream>
#include <thread>

int main()
{
    using namespace vornix;

    auto paths = createProductPaths();
    auto manager = std::make_unique<PresetManager> (*paths);
    std::cout << "ready " << manager->getInstanceNumber() << std::endl;

    std::string line;
    std::unique_ptr<PresetManager::StoreCommand> holding;

    while (std::getline (std::cin, line))
    {
        std::istringstream words (line);
        std::string command;
        words >> command;

        if (command == "tree")
        {
            for (const auto& entry : test::memoryTree (*manager))
                std::cout << entry << '\n';

            std::cout << "end" << std::endl;
        }
        else if (command == "newbank")
        {
            std::string bank, subBank = "Main", preset = "Init";
            words >> bank;
            std::cout << statusCode (manager->newBank (bank, subBank, preset)) << std::endl;
        }
        else if (command == "poll")
        {
            std::cout << (manager->reloadIfModifiedElsewhere() ? "reloaded" : "unchanged") << std::endl;
        }
        else if (command == "count")
        {
            std::cout << manager->countRunningInstances() << std::endl;
        }
        else if (command == "hold" || command == "holdfor")
        {
            holding = std::make_unique<PresetManager::StoreCommand> (*manager);
            std::cout << (holding->isHeld() ? "held" : "busy") << std::endl;

            if (int milliseconds = 0; command == "holdfor" && words >> milliseconds)
            {
                // Holding the store for that long is what the command asks.
                std::this_thread::sleep_for (std::chrono::milliseconds (milliseconds));
                holding.reset();
                std::cout << "released" << std::endl;
            }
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
            std::cout << "unknown " << command << std::endl;
        }
    }

    holding.reset();
    manager.reset();
    std::cout << "closed" << std::endl;
    return 0;
}
