#pragma once

#include <string>

namespace vornix {

class ACable;
class ACableInput;
class ACableOutput;
class AModulationInput;
class APanel;

namespace resources {
struct LayoutItem;
}

/**
    The panels' jack factories. Each makes a jack of group 1 from the panel's jack
    descriptor row, places it at (x, y) in the panel, registers it with the instrument's
    cable connection model under its module name, and adds it to the panel, which owns it.
    Each returns null, adding nothing, when the GUI interface has no such descriptor row.
*/
namespace cableJacks {

ACableInput* addInputJack (APanel& panel, int descriptor, int id, const std::string& label, const std::string& module, int x, int y);
AModulationInput* addModulationInput (APanel& panel, int descriptor, int id, int amountParameter, const std::string& label,
                                      const std::string& module, int x, int y);
/** An output whose cables take colour 1 to 5. */
ACableOutput* addOutputJack (APanel& panel, int descriptor, int id, const std::string& label, const std::string& module, int x, int y,
                             int colour);

/** The jack of a row of the panels' layout table (kinds "in", "modin" and "out"); null for a
    row of another kind. */
ACable* addLayoutJack (APanel& panel, const resources::LayoutItem& item);

} // namespace cableJacks

} // namespace vornix
