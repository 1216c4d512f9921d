#include "ToolbarTextEdit.h"

namespace vornix {

void ToolbarTextEdit::takeFocus()
{
    editing = true;
    CTextEdit::takeFocus();
}

void ToolbarTextEdit::looseFocus()
{
    CTextEdit::looseFocus();
    editing = false;
}

} // namespace vornix
