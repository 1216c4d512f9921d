#pragma once

#include "PanelLayout.h"
#include "PanelTables.h"

#include <juce_graphics/juce_graphics.h>

#include <stdexcept>
#include <string>

namespace vornix::test {

/** The instrument panel's size and the toolbar's height above it. */
constexpr int kPanelWidth = 920;
constexpr int kPanelHeight = 1093;
constexpr int kToolbarHeight = 27;

/** The layout row of a jack id (inputs and outputs share no id). */
inline const resources::LayoutItem& layoutJack (int id, bool output)
{
    for (const resources::LayoutItem& item : panelLayoutTable())
        if (item.id == id && (output ? item.kind == resources::LayoutKind::output : item.isInput()))
            return item;
    throw std::runtime_error ("no jack " + std::to_string (id));
}

/** Where a jack's centre lies on the instrument panel, from the layout table alone (the
    jacks are 19 px square, modulation inputs 20). */
inline juce::Point<int> jackCentre (int id, bool output)
{
    const resources::LayoutItem& item = layoutJack (id, output);
    const int size = item.kind == resources::LayoutKind::modulationInput ? 20 : 19;
    return { item.x + size / 2, resources::panelTop (item.panel) + item.y + size / 2 };
}

} // namespace vornix::test
