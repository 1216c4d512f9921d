#pragma once

#include "Painters.h"

#include <map>

namespace vornix::resources {

/** Every picture but the skins, each with all its frames, on the panel ground with its id. */
juce::Image contactSheet (const std::vector<PictureEntry>& table, const std::map<std::string, juce::Image>& pictures, const Fonts& fonts);

/** The toolbar and the instrument panel as the editor assembles them from skin 1 and the
    widgets' pictures (values at rest, a chord held on the keyboard). */
juce::Image panelPreview (const std::map<std::string, juce::Image>& pictures, const PictureContext& context);

} // namespace vornix::resources
