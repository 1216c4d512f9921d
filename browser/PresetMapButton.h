#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace vornix {

struct PresetMapEntry;

/** The number of dot shapes; a dot of type t takes shape t modulo this. */
inline constexpr int presetMapShapeCount = 6;

/** The dot outlines in a 16 x 16 box: an ellipse, a square, a triangle pointing down, one
    pointing up, a diamond and a low bar. */
const std::array<juce::Path, presetMapShapeCount>& presetMapShapes();

/** Builds the dot outlines (presetMapShapes makes them once, on first use). */
std::array<juce::Path, presetMapShapeCount> makePresetMapShapes();

/**
    A preset's dot: the shape of its sound type, filled from a bright centre to the type's
    colour, outlined in dark grey, or in red while it is toggled on (the current preset, the
    sources of a morph). The map carries one per preset; the list, the type filter, the morph
    pad and the navigator use it as the type's symbol.
*/
class PresetMapButton : public juce::ShapeButton
{
public:
    /** The outline of a dot that is not toggled on. */
    static constexpr juce::uint32 outlineColour = 0xff4c4c4c;

    /** A symbol without a preset, of type 0 until setFallbackType. */
    explicit PresetMapButton (const juce::String& name);
    /** The dot of entry (which may be null: it then shows fallbackType). */
    PresetMapButton (const PresetMapEntry* entry, int fallbackType);
    ~PresetMapButton() override;

    /** Shows entry (its name as the tooltip, its type's shape and colours) at the shape's
        natural size, 17 x 17 (17 x 12 for the bar). */
    void applyEntry (const PresetMapEntry* entry);

    const PresetMapEntry* getEntry() const noexcept { return entry; }
    /** The entry's type, or the fallback type without an entry. */
    int getType() const noexcept;
    int getFallbackType() const noexcept { return fallbackType; }
    /** The type shown without an entry; repaints. */
    void setFallbackType (int type);

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    const juce::Path& getShape() const noexcept;

    const PresetMapEntry* entry = nullptr;
    int fallbackType = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMapButton)
};

} // namespace vornix
