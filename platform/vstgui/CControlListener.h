#pragma once

class CControl;

/** Hears what the user does with a control. */
class CControlListener
{
public:
    virtual ~CControlListener() = default;

    /** The control's value changed through the user (or a menu entry was chosen). */
    virtual void valueChanged (CControl* control) = 0;
    /** A press with modifier keys; an answer other than 0 means the listener used it. */
    virtual long controlModifierClicked (CControl*, long /*buttons*/) { return 0; }
    virtual void controlBeginEdit (CControl*) {}
    virtual void controlEndEdit (CControl*) {}
};
