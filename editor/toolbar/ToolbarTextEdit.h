#pragma once

#include "vstgui.h"

namespace vornix {

/** A text field of the toolbar (the bank, sub-bank and preset names) that knows whether the
    user is editing it: from the moment it takes the focus until it has handed the edited
    text over. */
class ToolbarTextEdit : public CTextEdit
{
public:
    using CTextEdit::CTextEdit;

    void takeFocus() override;
    void looseFocus() override;

    /** True from taking the focus until the edited text is handed over (a little longer
        than the toolkit's own edit field is open). */
    bool isEditing() const noexcept { return editing; }

private:
    bool editing = false;
};

} // namespace vornix
