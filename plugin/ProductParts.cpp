#include "ProductParts.h"

#include "UserPresetStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix {

std::unique_ptr<juce::LookAndFeel> ProductParts::createDefaultLookAndFeel()
{
    return nullptr;
}

std::unique_ptr<PresetStore> StandInParts::createPresetStore (const ProductPaths& paths)
{
    return std::make_unique<UserPresetStore> (paths);
}

} // namespace vornix
