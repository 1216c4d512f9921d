// One process running the preset store on the data folder that XDG_DATA_HOME names, as a
// second host would. The presets tests drive it through its standard input, one command a
// line, and read its answers from its standard output:
//
//   (start)         ready <instance number>
//   tree            the store's lines (memoryTree), then "end"
//   newbank <name>  the edit's result
//   poll            "reloaded" or "unchanged" (what the editor's polling tick does)
//   count           the number of running processes
//   quit            closes the store, answers "closed" and ends

#include "support/StoreDump.h"

#include <PresetManager.h>
#include <ProductPaths.h>

#include <iostream>
#include <sstream>

int main()
{
    using namespace vornix;

    auto paths = createProductPaths();
    auto manager = std::make_unique<PresetManager> (*paths);
    std::cout << "ready " << manager->getInstanceNumber() << std::endl;

    std::string line;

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
        else if (command == "quit")
        {
            break;
        }
        else
        {
            std::cout << "unknown " << command << std::endl;
        }
    }

    manager.reset();
    std::cout << "closed" << std::endl;
    return 0;
}
