#include "ToolbarTextEdit.h"

namespace vornix {

void ToolbarTextEdit::showName (const std::string& newName, const std::string& newShown)
{
    name = newName;
    shown = newShown;
    if (! editing)
        setText (shown.c_str());
}

void ToolbarTextEdit::takeFocus()
{
    editing = true;
    // The mark is no part of the name: the field offers the name to edit.
    setText (name.c_str());
    CTextEdit::takeFocus();
}

void ToolbarTextEdit::looseFocus()
{
    // The listener, told of an edited name, has shown the names as they now are; Escape
    // leaves them as they were.
    CTextEdit::looseFocus();
    editing = false;
    setText (shown.c_str());
}

} // namespace vornix
