#include "CTextEdit.h"

#include "CControlListener.h"
#include "CFrame.h"
#include "FontFaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The JUCE edit field over the control while it is edited. */
class CTextEdit::Field final : public juce::TextEditor, private juce::TextEditor::Listener
{
public:
    explicit Field (CTextEdit& owner) : edit (owner) { addListener (this); }

    bool cancelled = false;
    /** True while one of the field's own callbacks runs. */
    bool inCallback = false;

private:
    void textEditorReturnKeyPressed (juce::TextEditor&) override { leave (false); }
    void textEditorEscapeKeyPressed (juce::TextEditor&) override { leave (true); }
    void textEditorFocusLost (juce::TextEditor&) override { leave (false); }

    void leave (bool cancel)
    {
        cancelled = cancelled || cancel;
        inCallback = true;
        if (CFrame* frame = edit.getFrame(); frame != nullptr && frame->getFocusView() == &edit)
            frame->setFocusView (nullptr);
        else
            edit.looseFocus();
    }

    CTextEdit& edit;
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
    field->setBounds (area.left - frameSize.left, area.top - frameSize.top, area.width(), area.height());
    parentFrame->getComponent().addAndMakeVisible (*field);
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
    closing->setVisible (false);
    if (auto* parent = closing->getParentComponent())
        parent->removeChildComponent (closing.get());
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

bool CTextEdit::removed (CView* parent)
{
    std::string unused;
    closeField (unused);
    return CParamDisplay::removed (parent);
}
