#pragma once

#include "CView.h"

class CBitmap;
class CControlListener;

/**
    A view with a value (between its minimum and maximum, 0 to 1 by default), a tag that
    tells its listener which control spoke, and an optional background bitmap. It is dirty
    while its value differs from the value it last drew.
*/
class CControl : public CView
{
public:
    CControl (const CRect& size, CControlListener* listener = nullptr, long tag = 0, CBitmap* background = nullptr);
    ~CControl() override;

    virtual void setValue (float newValue);
    virtual float getValue() const { return value; }
    virtual void setMin (float newMin) { minimum = newMin; }
    virtual float getMin() const { return minimum; }
    virtual void setMax (float newMax) { maximum = newMax; }
    virtual float getMax() const { return maximum; }

    long getTag() const { return tag; }

    /** The bitmap drawn under the control; remembered while the control holds it. */
    virtual void setBackground (CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    /** Brackets a gesture: tells the listener and the frame's editor (an edit of the
        parameter the tag names). */
    virtual void beginEdit();
    virtual void endEdit();

    bool isDirty() const override;
    void setDirty (bool state = true) override;

protected:
    CControlListener* listener;
    long tag;
    float value = 0.0f;
    float oldValue = 1.0f;
    float minimum = 0.0f;
    float maximum = 1.0f;
    CBitmap* background = nullptr;
};
