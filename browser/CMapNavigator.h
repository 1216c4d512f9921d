#pragma once

#include "PresetMapButton.h"
#include "ViewportNavigator.h"

namespace vornix {

struct PresetMapEntry;

/** The preset map's overview, with a marker where the current preset lies. */
class CMapNavigator : public juce::ViewportNavigator
{
public:
    static constexpr int markerSize = 9;

    explicit CMapNavigator (juce::ObservableViewport* viewport = nullptr);
    ~CMapNavigator() override;

    /** Marks entry's place on the map with its type's symbol; null hides the marker. */
    void showMarker (const PresetMapEntry* entry);

    const PresetMapButton& getMarker() const noexcept { return marker; }

private:
    PresetMapButton marker { "marker" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMapNavigator)
};

} // namespace vornix
