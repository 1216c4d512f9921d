#pragma once

#include "CableConnectionManager.h"

namespace vornix {

/** The Vornak's cable connection model: the editor makes one for each open window. */
class VornakConnectionManager final : public CableConnectionManager
{
public:
    using CableConnectionManager::CableConnectionManager;
};

} // namespace vornix
