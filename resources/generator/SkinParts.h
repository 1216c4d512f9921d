#pragma once

#include "Painters.h"

namespace vornix::resources {

/** Rows of the skin above the instrument panel: the toolbar's strip. */
constexpr int toolbarHeight = 27;

/** The toolbar's strip behind a picture whose top row lies at row y of the strip. */
void drawToolbarGround (juce::Graphics& g, float width, float y);

/** The size a layout item takes on its panel (from its descriptor or its kind). */
juce::Rectangle<int> itemBounds (const LayoutItem& item, const DescriptorTables& descriptors);

/** Prints the marks of one panel's widgets on the skin (slots, nuts, plates, screens) and
    their labels; origin is the panel's top-left corner. */
void printPanelWidgets (juce::Graphics& g, Panel panel, const SkinColours& colours, const PictureContext& context);

/** Prints the module frames of one panel with their titles and accent rules. */
void printModuleFrames (juce::Graphics& g, Panel panel, const SkinColours& colours, const PictureContext& context);

/** A lid the colour of the skin's frames, with its screws and its title. */
void drawLid (juce::Graphics& g, juce::Rectangle<float> lid, const SkinColours& colours, const juce::String& title, Family family,
              const Fonts& fonts);

} // namespace vornix::resources
