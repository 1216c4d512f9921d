/*
 * Builds the plain Toolbar, which the caller owns and must initialise.
 */
#include "ToolbarFactory.h"

#include "Toolbar.h"

namespace standalone {

std::unique_ptr<Toolbar> DefaultToolbarFactory::createToolbar (Application* application)
{
    return std::make_unique<Toolbar> (application);
}

} // namespace standalone
