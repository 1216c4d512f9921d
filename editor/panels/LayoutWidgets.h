#pragma once

#include "PanelLayout.h"

namespace vornix {

class AComponent;
class APanel;

/**
    Builds the widgets of the panels' layout table: each row of a control or jack kind
    becomes its parameter-bound widget, made by the panel's factories (knob, slider, switch,
    kick button, lamp) or the jack factories (input, modulation input, output), placed at
    the row's position in the panel, which owns it.
*/
namespace layoutWidgets {

/** The widget of a row of a control or jack kind; null, adding nothing, for a row of
    another kind (the panel's own: keyboard, zones, curve views, buttons) or a descriptor
    row the GUI interface does not have. */
AComponent* addLayoutWidget (APanel& panel, const resources::LayoutItem& item);

/** Adds the widget of every row of the panel which in the table's order, which is the
    drawing order; rows of other kinds are left to the caller. */
void addPanelWidgets (APanel& panel, resources::Panel which);

} // namespace layoutWidgets

} // namespace vornix
