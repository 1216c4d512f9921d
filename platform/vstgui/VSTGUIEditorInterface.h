#pragma once

#include "VstKeyCode.h"

class CFrame;

/** Knob modes that a host may set for the editors of a process. */
enum
{
    kCircularMode = 0,
    kRelativCircularMode,
    kLinearMode
};

/** What the frame and its controls ask of the editor that owns them. */
class VSTGUIEditorInterface
{
public:
    virtual ~VSTGUIEditorInterface() = default;

    /** The knob mode the host chose (kCircularMode, kRelativCircularMode or kLinearMode). */
    virtual long getKnobMode() const { return kCircularMode; }
    /** A gesture on parameter index begins, and ends (for the host's automation). */
    virtual void beginEdit (long /*index*/) {}
    virtual void endEdit (long /*index*/) {}
    /** A key typed into the frame's window, offered as a host offers one (effEditKeyDown);
        true when the editor used it. One it does not use goes on to the host's window. */
    virtual bool onKeyDown (VstKeyCode& /*key*/) { return false; }

    CFrame* getFrame() const { return frame; }

protected:
    CFrame* frame = nullptr;
};
