/*
 * Reads an editor's start-up menus into plain strings, which outlast the editor closed at the end.
 */
#include "FirstStartNames.h"

#include "editor/support/ToolbarTestSupport.h"

namespace vornix::test {

StartUpMenus readStartUpMenus (const Lines& path)
{
    EditorInstance vornix ({}, {}, true);
    StartUpMenus menus;
    // An editor that fails to open yields two empty lists.
    if (! vornix.editor().open (nullptr))
        return menus;
    const VornakToolbar* toolbar = vornix.editor().getToolbar();
    menus.presetMenu = entriesOf (toolbar->getPresetMenu());
    const COptionMenu* menu = toolbar->getBankMenu();
    // Each name descends one level; an empty path leaves the bank menu itself.
    for (const std::string& entry : path)
        menu = subMenuOf (menu, entry);
    menus.presetMenuAt = entriesOf (menu);
    vornix.editor().close();
    return menus;
}

} // namespace vornix::test
