/*
 * Fills the sequencer panel with the widgets of its layout rows when it is made and deletes them
 * when it goes.
 */
#include "VornakSequencerPanel.h"

#include "LayoutWidgets.h"
#include "VornakGuiInterface.h"

namespace vornix {

VornakSequencerPanel::VornakSequencerPanel (InstrumentInterface* instrumentInterface, VornakGuiInterface* guiInterface)
    : APanel (instrumentInterface, guiInterface)
{
    layoutWidgets::addPanelWidgets (*this, resources::Panel::sequencer);
}

VornakSequencerPanel::~VornakSequencerPanel()
{
    deleteAllChildren();
}

} // namespace vornix
