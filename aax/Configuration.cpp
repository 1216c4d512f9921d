/*
 * Turns the build's QUARVEL_GIT_REVISION macro into a constant that is fixed at compile time.
 */
#include "Configuration.h"

namespace Quarvel {

const char* const GIT_REVISION = QUARVEL_GIT_REVISION;

} // namespace Quarvel
