#include "SharedObjects.h"

#include "ControlMapRepository.h"
#include "PluginGuiGlobals.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <mutex>

namespace vornix {

namespace {

struct Shared
{
    std::mutex lock;
    int instanceCount = 0;
    std::unique_ptr<ProductPaths> paths;
    std::unique_ptr<PresetStore> store;
};

Shared& shared()
{
    static Shared s;
    return s;
}

} // namespace

void SharedObjects::acquire (ProductParts& parts)
{
    Shared& s = shared();
    std::lock_guard<std::mutex> guard (s.lock);

    if (s.store == nullptr)
    {
        setupPluginGuiGlobals ([&parts] { return parts.createDefaultLookAndFeel(); });

        if (s.paths == nullptr)
        {
            s.paths = createProductPaths();
            // The instance's control manager already holds the repository; this reference only
            // gives it its folder.
            auto repository = ControlMapRepositoryHolder::getInstance();
            repository->setFolder (getControlMapFolder (*s.paths));
        }
        s.store = parts.createPresetStore (*s.paths);
    }
    ++s.instanceCount;
}

void SharedObjects::release (ProductParts& parts)
{
    Shared& s = shared();
    std::lock_guard<std::mutex> guard (s.lock);

    if (s.instanceCount > 0 && --s.instanceCount == 0)
    {
        // A change that is still waiting for its timer, or whose save failed, is written now:
        // the message loop that runs the timer may end with this instance.
        parts.getPreferences().flush();
        s.store.reset();
        s.paths.reset();
        releasePluginGuiGlobals();
    }
}

ProductPaths* SharedObjects::getProductPaths()
{
    Shared& s = shared();
    std::lock_guard<std::mutex> guard (s.lock);
    return s.paths.get();
}

PresetStore* SharedObjects::getPresetStore()
{
    Shared& s = shared();
    std::lock_guard<std::mutex> guard (s.lock);
    return s.store.get();
}

int SharedObjects::getInstanceCount()
{
    Shared& s = shared();
    std::lock_guard<std::mutex> guard (s.lock);
    return s.instanceCount;
}

} // namespace vornix
