/*
 * Builds a VornixToolbar, which the caller owns and must still initialise.
 */
#include "VornixToolbarFactory.h"

#include "VornixToolbar.h"

namespace vornix {

std::unique_ptr<standalone::Toolbar> VornixToolbarFactory::createToolbar (standalone::Application* application)
{
    return std::make_unique<VornixToolbar> (application);
}

} // namespace vornix
