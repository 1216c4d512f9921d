#pragma once

#include "PanelLayout.h"
#include "ResourceTable.h"

#include <vector>

namespace vornix {

/** The widgets of the instrument's panels (the resources' PanelLayout.tsv), as the plug-in
    carries them: the rows the picture generator prints the panels from. Read once. */
const std::vector<resources::LayoutItem>& panelLayoutTable();

/** The editor's pictures (the resources' Resources.tsv), as the plug-in carries them. Read
    once. */
const std::vector<resources::PictureEntry>& pictureTable();

} // namespace vornix
