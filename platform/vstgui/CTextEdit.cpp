#include "CTextEdit.h"

#include "CControlListener.h"
#include "CFrame.h"
#include "FontFaces.h"
#include "KeyTranslation.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The JUCE edit field over the control while it is edited. */
class CTextEdit::Field final : public juce::TextEditor, private juce::TextEditor::Listener
{
public:
    explicit Field (CTextEdit& owner) : edit (&owner) { addListener (this); }

    /** The control closed the field: what JUCE still reports goes nowhere. */
    void detach() noexcept { edit = nullptr; }

    bool cancelled = false;
    /** True while one of the field's own callbacks runs. */
    bool inCallback = false;

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override { leave (false); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { leave (true); }

    void focusLost (FocusChangeType cause) override
    {
        // Judged as the loss happens: the keys may still come through the frame, as they do
        // when the host only took the keyboard back from the click that opened the field, or
        // keeps it and hands its keys on. Only a keyboard gone to another window (the user
        // clicked one) ends the edit.
        CFrame* frame = edit != nullptr ? edit->getFrame() : nullptr;
        keyboardGone = frame != nullptr && ! frame->holdsKeyboard();
        juce::TextEditor::focusLost (cause);
    }

    void textEditorFocusLost (juce::TextEditor&) override
    {
        // JUCE reports the loss by a message of its own, a moment later: the focus may be
        // back by then.
        if (keyboardGone && ! hasKeyboardFocus (false))
            leave (false);
    }

    void leave (bool cancel)
    {
        if (edit == nullptr)
            return;
        cancelled = cancelled || cancel;
        inCallback = true;
        if (CFrame* frame = edit->getFrame(); frame != nullptr && frame->getFocusView() == edit)
            frame->setFocusView (nullptr);
        else
            edit->looseFocus();
    }

    CTextEdit* edit;
    bool keyboardGone = false;
};

CTextEdit::CTextEdit (const CRect& rect, CControlListener* editListener, long editTag, const char* initial, CBitmap* bitmap,
                      long editStyle)
    : CParamDisplay (rect, editListener, editTag, bitmap, editStyle)
{
    setText (initial);
}

CTextEdit::~CTextEdit()
{
    std::string unused;
    closeField (unused);
}

void CTextEdit::setText (const char* newText)
{
    const std::string value = newText != nullptr ? newText : "";
    if (value == text)
        return;
    text = value;
    setDirty();
}

void CTextEdit::takeFocus()
{
    if (field != nullptr || parentFrame == nullptr)
        return;
    CRect frameSize;
    parentFrame->getSize (&frameSize);
    const CRect area = getFrameRect();

    field = std::make_unique<Field> (*this);
    const CCoord fontSize = getFont() != nullptr ? getFont()->getSize() : 12;
    field->setFont (vstgui_detail::makeFont (fontSize, getFont() != nullptr ? getFont()->getStyle() : 0));
    field->setIndents (2, std::max (0, (area.height() - fontSize - 4) / 2));
    field->setJustification (getHoriAlign() == kLeftText ? juce::Justification::centredLeft
                             : getHoriAlign() == kRightText ? juce::Justification::centredRight
                                                            : juce::Justification::centred);
    field->setText (juce::String::fromUTF8 (text.c_str()), false);
    field->setInputRestrictions (std::max (maxLength, 0));
    field->setBounds (area.left - frameSize.left, area.top - frameSize.top, area.width(), area.height());
    editingFrame = parentFrame;
    editingFrame->setEditField (field.get());
    editingFrame->getComponent().addAndMakeVisible (*field);
    field->selectAll();
    field->grabKeyboardFocus();
    setDirty();
}

bool CTextEdit::closeField (std::string& edited)
{
    if (field == nullptr)
        return false;
    const bool kept = ! field->cancelled;
    edited = field->getText().toStdString();
    std::unique_ptr<Field> closing = std::move (field);
    closing->detach();
    closing->setVisible (false);
    if (auto* parent = closing->getParentComponent())
        parent->removeChildComponent (closing.get());
    // Only now may the frame's window take the focus again: the field leaves without
    // handing it the X keyboard, which may have gone to another window.
    if (editingFrame != nullptr)
        editingFrame->setEditField (nullptr);
    editingFrame = nullptr;
    // Inside one of its own callbacks the field goes once JUCE has left them.
    if (closing->inCallback)
        juce::MessageManager::callAsync ([gone = closing.release()] { delete gone; });
    return kept;
}

void CTextEdit::looseFocus()
{
    std::string edited;
    if (! closeField (edited))
        return;
    text = edited;
    setDirty();
    if (listener != nullptr)
        listener->valueChanged (this);
}

void CTextEdit::draw (CDrawContext* context)
{
    drawBackground (context, background);
    if (field == nullptr)
        drawText (context, text.c_str());
}

CMouseEventResult CTextEdit::onMouseDown (CPoint&, const long& buttons)
{
    if ((buttons & kLButton) == 0)
        return kMouseEventNotHandled;
    if (parentFrame != nullptr)
        parentFrame->setFocusView (this);
    return kMouseDownEventHandledButDontNeedMovedOrUpEvents;
}

long CTextEdit::onKeyDown (VstKeyCode& key)
{
    if (field == nullptr)
        return CParamDisplay::onKeyDown (key);
    const juce::KeyPress press = vstgui_detail::toJuceKey (key);
    return press.isValid() && field->keyPressed (press) ? 1 : -1;
}

long CTextEdit::onKeyUp (VstKeyCode& key)
{
    return field != nullptr ? 1 : CParamDisplay::onKeyUp (key);
}

bool CTextEdit::removed (CView* parent)
{
    std::string unused;
    closeField (unused);
    return CParamDisplay::removed (parent);
}
