#pragma once

#include "ProductDescription.h"
#include "ProductVersion.h"
#include "VornixStateFormat.h"

namespace vornix {

/** Vornix2 as the application presents it. Its settings folder is named after it. */
class VornixProductDescription : public standalone::ProductDescription
{
public:
    juce::String getName() const override                       { return "Vornix2"; }
    juce::String getVersionString() const override              { return productVersion::text; }
    int getVersionNumber() const override                       { return productVersion::number; }
    standalone::PluginStateFormat getStateFormat() const override { return standalone::vornixStateFormat; }
};

} // namespace vornix
