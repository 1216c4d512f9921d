#include "ProductParts.h"

#include "UserPresetStore.h"

namespace vornix {

std::unique_ptr<PresetStore> StandInParts::createPresetStore (const ProductPaths& paths)
{
    return std::make_unique<UserPresetStore> (paths);
}

} // namespace vornix
