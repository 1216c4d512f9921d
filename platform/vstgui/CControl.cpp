/*
 * Keeps a control's value, background and dirty state, and reports the start and end of a gesture
 * to the listener and to the frame's editor.
 */
#include "CControl.h"

#include "CBitmap.h"
#include "CControlListener.h"
#include "CFrame.h"
#include "VSTGUIEditorInterface.h"

CControl::CControl (const CRect& rect, CControlListener* controlListener, long controlTag, CBitmap* bitmap)
    : CView (rect), listener (controlListener), tag (controlTag)
{
    setBackground (bitmap);
}

CControl::~CControl()
{
    // In a destructor this call reaches CControl's own setBackground, even when a subclass
    // overrides it.
    setBackground (nullptr);
}

void CControl::setValue (float newValue)
{
    value = newValue;
}

void CControl::setBackground (CBitmap* bitmap)
{
    setReference (background, bitmap);
    setDirty();
}

void CControl::beginEdit()
{
    if (listener != nullptr)
        listener->controlBeginEdit (this);
    if (parentFrame != nullptr && parentFrame->getEditor() != nullptr)
        parentFrame->getEditor()->beginEdit (tag);
}

void CControl::endEdit()
{
    // Closes in the reverse order of beginEdit, so the editor's edit lies inside the listener's.
    if (parentFrame != nullptr && parentFrame->getEditor() != nullptr)
        parentFrame->getEditor()->endEdit (tag);
    if (listener != nullptr)
        listener->controlEndEdit (this);
}

bool CControl::isDirty() const
{
    return value != oldValue || CView::isDirty();
}

void CControl::setDirty (bool state)
{
    CView::setDirty (state);
    // Until this runs, a changed value alone keeps the control dirty.
    if (! state)
        oldValue = value;
}
