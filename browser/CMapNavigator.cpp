/*
 * Keeps a small symbol at a preset's place on the map overview, scaling map coordinates to the
 * navigator's own size each time showMarker is called.
 */
#include "CMapNavigator.h"

#include "PresetMapEntry.h"
#include "PresetMapTable.h"

namespace vornix {

CMapNavigator::CMapNavigator (juce::ObservableViewport* viewport) : juce::ViewportNavigator (viewport)
{
    marker.setSize (markerSize, markerSize);
    marker.setToggleState (true, juce::dontSendNotification);
    // A mark, not a button: a press on it drags the view rectangle beneath.
    marker.setInterceptsMouseClicks (false, false);
    addChildComponent (marker);
}

CMapNavigator::~CMapNavigator()
{
    removeChildComponent (&marker);
}

void CMapNavigator::showMarker (const PresetMapEntry* entry)
{
    marker.setVisible (entry != nullptr);

    if (entry == nullptr)
        return;

    marker.setFallbackType (entry->type);
    // The scale uses the navigator's size at this moment: an entry at half of mapSize lands at 100
    // in a navigator 200 wide, with fractions cut off.
    marker.setTopLeftPosition ((int) ((float) getWidth() * entry->x / (float) PresetMapTable::mapSize),
                               (int) ((float) getHeight() * entry->y / (float) PresetMapTable::mapSize));
}

} // namespace vornix
