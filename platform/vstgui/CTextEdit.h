#pragma once

#include "CParamDisplay.h"

#include <memory>
#include <string>

/**
    A text the user can edit: a click gives it the frame's focus, which opens an edit field
    over it; Return or a click elsewhere takes the field's text and tells the listener,
    Escape closes the field and keeps the old text.
*/
class CTextEdit : public CParamDisplay
{
public:
    CTextEdit (const CRect& size, CControlListener* listener, long tag, const char* text = nullptr,
               CBitmap* background = nullptr, long style = 0);
    ~CTextEdit() override;

    virtual void setText (const char* text);
    const char* getText() const { return text.c_str(); }
    /** True while the edit field is open. */
    bool isEditing() const { return field != nullptr; }

    /** Opens the edit field. */
    void takeFocus() override;
    /** Closes the edit field; unless Escape closed it, takes its text and tells the listener. */
    void looseFocus() override;

    void draw (CDrawContext* context) override;
    CMouseEventResult onMouseDown (CPoint& where, const long& buttons) override;
    bool removed (CView* parent) override;

private:
    class Field;

    /** Closes the field (deleted once JUCE has left its callbacks); its text when it was
        not cancelled. */
    bool closeField (std::string& edited);

    std::string text;
    std::unique_ptr<Field> field;
};
