#pragma once

#include "ToolbarFactory.h"

namespace vornix {

/** Makes Vornix2's toolbar, with its knob-mode selector. */
class VornixToolbarFactory : public standalone::ToolbarFactory
{
public:
    std::unique_ptr<standalone::Toolbar> createToolbar (standalone::Application* application) override;
};

} // namespace vornix
