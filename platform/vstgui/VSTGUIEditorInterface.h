#pragma once

#include "VstKeyCode.h"
#include "VstKnobMode.h"

class CFrame;
namespace vstgui_detail { class EmbeddingWindow; }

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
    /** A key typed into the frame's window, offered as a host offers one (effEditKeyDown);
        true when the editor used it. One it does not use goes on to the host's window. */
    virtual bool onKeyDown (VstKeyCode& /*key*/) { return false; }

    /** The window through which the editor's frames lie in the host's window, the same for
        every opening (see EmbeddingWindow); null: a frame lies in the host's window itself. */
    virtual vstgui_detail::EmbeddingWindow* getEmbeddingWindow() { return nullptr; }

    CFrame* getFrame() const { return frame; }

protected:
    CFrame* frame = nullptr;
};
