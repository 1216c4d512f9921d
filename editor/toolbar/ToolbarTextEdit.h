#pragma once

#include "vstgui.h"

#include <string>

namespace vornix {

/** A text field of the toolbar (the bank, sub-bank and preset names) that knows whether the
    user is editing it: from the moment it takes the focus until it has handed the edited
    text over. It shows a name with what marks it (the preset's edit mark), and opens its
    edit field on the name alone, which takes no more characters than a name may hold. */
class ToolbarTextEdit : public CTextEdit
{
public:
    using CTextEdit::CTextEdit;

    /** Shows shown (the name with its mark, if any); the edit field opens on name. */
    void showName (const std::string& name, const std::string& shown);

    void takeFocus() override;
    void looseFocus() override;

    /** True from taking the focus until the edited text is handed over (a little longer
        than the toolkit's own edit field is open). */
    bool isEditing() const noexcept { return editing; }

private:
    bool editing = false;
    std::string name, shown;
};

} // namespace vornix
