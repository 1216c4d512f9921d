#pragma once

#include "VstKnobMode.h"

class CFrame;

/** What the frame and its controls ask of the editor that owns them. */
class VSTGUIEditorInterface
{
public:
    virtual ~VSTGUIEditorInterface() = default;

    /** The knob mode the host chose. */
    virtual vst2::KnobMode getKnobMode() const { return vst2::KnobMode::circular; }
    /** A gesture on parameter index begins, and ends (for the host's automation). */
    virtual void beginEdit (long /*index*/) {}
    virtual void endEdit (long /*index*/) {}

    CFrame* getFrame() const { return frame; }

protected:
    CFrame* frame = nullptr;
};
