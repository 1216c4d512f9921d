#pragma once

#include "CMorpherUtil.h"
#include "PresetMapButton.h"
#include "PresetMapTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace vornix {

class IPresetSelector;
class ISoundMapSupport;
class PresetMapBuilder;

/**
    The preset map: the background picture of the last map build with one dot per preset of
    its cache, 1024 x 1024 pixels times the zoom. A click on a dot chooses that preset; a
    press between dots mixes the (up to) four nearest shown presets and a drag goes on mixing
    them; the right button offers to rebuild the map.

    The table and the picture are read once, when the map is made: a rebuild writes new files
    and then has the browser closed, so that its next opening shows them. The map owns the
    rebuild's worker while it runs and, when the map goes first, stops it and waits for it
    before anything it uses goes. User-interface thread only.
*/
class CPresetMapComponent : public juce::Component,
                            public juce::Button::Listener,
                            public CMorpherUtil
{
public:
    static constexpr int mapSize = PresetMapTable::mapSize;
    /** The dots' size at zoom 1, and the largest they grow to. */
    static constexpr int dotSize = 16;
    static constexpr int largestDotSize = 32;
    static constexpr juce::uint32 groundColour = 0xffdadae1;

    /** Reads the cache and the background picture of the instrument's map. */
    explicit CPresetMapComponent (ISoundMapSupport* support);
    ~CPresetMapComponent() override;

    /** Where dot clicks and the end of a rebuild are reported; none until set. */
    void setPresetSelector (IPresetSelector* selector) noexcept { presetSelector = selector; }

    /** Map pixels per map unit; the map becomes 1024 z pixels square, each dot int (16 z) at
        most 32 pixels, at int (z x), int (z y). A zoom that is not positive does nothing. */
    void setZoom (float z);
    float getZoom() const noexcept { return zoom; }

    /** Shows the dots whose type bit is set in mask and hides the others. */
    void setTypeFilter (int mask);

    /** Toggles on the dots of the given entries and off every other one, without reporting a
        click; reveal also shows the toggled dots whatever the type filter. */
    void highlightEntries (const PresetMapEntry* const* entries, int count, bool reveal);

    /**
        The (up to) four shown dots nearest to (x, y) in map pixels, unsorted: the first four
        shown fill the slots, and each later one takes the place of the farthest, the lowest
        slot among equally far ones, when it is nearer. Each slot's position is its dot's
        centre in map pixels. Unfilled slots are null. Returns how many slots are filled.
    */
    int findNearestPresets (float x, float y, const PresetMapEntry* (&entries)[sourceCount],
                            juce::Point<float> (&places)[sourceCount]) const;

    const PresetMapTable& getTable() const noexcept { return table; }
    PresetMapTable& getTable() noexcept { return table; }
    const std::vector<std::unique_ptr<PresetMapButton>>& getDots() const noexcept { return dots; }
    const juce::Image& getBackground() const noexcept { return background; }
    /** The rebuild's worker while it runs, else null. */
    PresetMapBuilder* getBuilder() const noexcept { return builder.get(); }

    /** Asks before it rebuilds the map (the right button's menu item). */
    void confirmRebuild();
    /** Starts the rebuild's worker behind its progress window. */
    void startRebuild();

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override {}

    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

private:
    /** On the message thread, after the rebuild's window has gone. */
    void rebuildEnded (bool ranToEnd);
    /** Tells the selector that the map's files changed. */
    void reportMapDataChanged();
    /** Loads the filled sources one by one and mixes them at the press. */
    void startMapMorph (const juce::MouseEvent& event);

    ISoundMapSupport* support;
    PresetMapTable table;
    juce::Image background;
    std::vector<std::unique_ptr<PresetMapButton>> dots;
    IPresetSelector* presetSelector = nullptr;
    float zoom = 1.0f;
    std::unique_ptr<PresetMapBuilder> builder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPresetMapComponent)
};

} // namespace vornix
