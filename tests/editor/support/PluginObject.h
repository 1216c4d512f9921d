#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vornix::test {

/** Writes a parameter through the plug-in's own object behind a host's AEffect (its
    setParameterAutomated), as the editor's toolbar does: any index, the editor's own among
    them, which no host can reach. */
void setParameterThroughPlugin (void* effect, int index, float value);

/** Reads a parameter through the plug-in's own object (its getParameter): any index, the
    cable parameters among them, which no host can read. */
float getParameterThroughPlugin (void* effect, int index);

/** A tracking curve (0 to 3) as a host reads it, from the plug-in's state: the program
    chunk (effGetChunk). Empty when the plug-in hands no chunk of the program's size. */
std::vector<float> getCurveThroughChunk (void* effect, int curve);

/** The host's idle call to the plug-in's open editor (effEditIdle), as JUCE's editor window
    makes it at each tick of its timer: the plug-in runs its own JUCE messages and the window
    events its connection to the X server has brought, then its editor's tick when one is
    due. */
void idleThroughHost (void* effect);

/** A point of the instrument panel (its own coordinates, whichever page shows). */
struct PanelPoint
{
    double x = 0.0, y = 0.0;
};

/** How a cable hangs in the plug-in's open editor, as its cable model has it after the
    editor's last tick: where the mass in its middle is, and how fast its fastest mass moves
    (pixels per second of the physics). */
struct CableHang
{
    PanelPoint middle;
    double fastest = 0.0;
};

/** The cable plugged into the input jack of that cable parameter, read from the plug-in's
    open editor: what its physics made of it by the editor's last tick, however far apart a
    loaded machine spreads the ticks and their drawings. Nothing while the editor is closed
    or has no such cable. */
std::optional<CableHang> cableThroughPlugin (void* effect, int input);

/** Whether the plug-in's open editor has a cable that follows the pointer (a drag from a
    jack that a press started). */
bool cableDraggedThroughPlugin (void* effect);

/** The page the plug-in's open editor shows (its page preference's value: 0 the top, 1 the
    bottom); -1 while the editor is closed. */
int pageThroughPlugin (void* effect);

/** Where the plug-in's open editor last saw the display's pointer, on the instrument panel:
    where its last tick found it resting, or where the last drag event brought it. Nothing
    while the editor is closed. */
std::optional<PanelPoint> pointerThroughPlugin (void* effect);

/** The plug-in's preset store as its lists have it now, in the lines of memoryTree
    (support/StoreDump.h): what it knows of its folders, which it does not watch. */
std::vector<std::string> storeListsThroughPlugin (void* effect);

/** The entries of the bank menu of the plug-in's open editor's toolbar, as the toolbar last
    built it, in the form of entriesOf (editor/support/ToolbarTestSupport.h); empty while the
    editor is closed. */
std::vector<std::string> bankMenuThroughPlugin (void* effect);

/** How many of the boxes that the plug-in's open editor's toolbar showed are still open,
    unanswered; -1 while the editor is closed. */
int openBoxesThroughPlugin (void* effect);

} // namespace vornix::test
