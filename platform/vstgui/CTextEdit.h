#pragma once

#include "CParamDisplay.h"

#include <memory>
#include <string>

/**
    A text the user can edit: a click gives it the frame's focus, which opens an edit field
    over it; Return or a click elsewhere takes the field's text and tells the listener,
    Escape closes the field and keeps the old text.

    The field takes the keys typed into the frame's window, and those the host hands to the
    editor (onKeyDown), as any desktop text field does: text, Backspace, Delete, the arrows,
    Home and End, Return and Escape. It stays open while the keys still come to the frame's
    window (see CFrame::holdsKeyboard), and takes its text when the keyboard goes elsewhere.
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

    /** The most characters the edit field takes (0: no limit): what is typed beyond them,
        or pasted, is not taken, so the field never holds a text longer than its owner can
        use. The text set from outside is shown as it is. */
    void setMaxLength (int characters) { maxLength = characters; }
    int getMaxLength() const { return maxLength; }

    /** Opens the edit field. */
    void takeFocus() override;
    /** Closes the edit field; unless Escape closed it, takes its text and tells the listener. */
    void looseFocus() override;

    void draw (CDrawContext* context) override;
    CMouseEventResult onMouseDown (CPoint& where, const long& buttons) override;
    /** While the field is open every key is offered to it (1 when it used the key); key
        releases are all the field's. */
    long onKeyDown (VstKeyCode& key) override;
    long onKeyUp (VstKeyCode& key) override;
    bool removed (CView* parent) override;

private:
    class Field;

    /** Closes the field (deleted once JUCE has left its callbacks); its text when it was
        not cancelled. */
    bool closeField (std::string& edited);

    std::string text;
    std::unique_ptr<Field> field;
    /** The frame the open field lies over. */
    CFrame* editingFrame = nullptr;
    int maxLength = 0;
};
