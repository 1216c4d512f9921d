#pragma once

#include "DescriptorTable.h"

namespace vornix {

/** The widget descriptors of the resources' table (Descriptors.tsv), as the plug-in carries
    them: the same rows the picture generator draws from. Read once. */
const resources::DescriptorTables& widgetDescriptorTables();

} // namespace vornix
