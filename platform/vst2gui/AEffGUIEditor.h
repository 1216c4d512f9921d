#pragma once

#include "AEffEditor.h"
#include "PluginMessageLoop.h"
#include "VSTGUIEditorInterface.h"

#include <memory>

/**
    An editor drawn with the toolkit (CFrame and its views). A subclass makes its frame in
    open() and lets it go in close().

    From open() to close() the host's user-interface thread is JUCE's message thread: each
    idle call from the host first lets go of a frame window that the host destroyed with its
    own, then runs JUCE's waiting messages (the frame's mouse, keys and repaints among
    them), then the editor's idle().

    Every frame lies in the host's window through the editor's embedding window, which lives
    as long as the editor (see EmbeddingWindow).

    The knob mode that a host sets (effSetEditKnobMode) holds for every editor of the
    process.
*/
class AEffGUIEditor : public AEffEditor, public VSTGUIEditorInterface
{
public:
    explicit AEffGUIEditor (AudioEffect* effect);
    ~AEffGUIEditor() override;

    /** The editor's rectangle (a subclass sets rect). */
    bool getRect (ERect** rect) override;
    /** Takes JUCE's messages onto this thread and remembers the host's window; a subclass
        then makes its frame. */
    bool open (void* ptr) override;
    /** Lets the frame go and gives JUCE's messages back to the plug-in's own thread. */
    void close() override;
    /** The frame's idle: it redraws what changed. */
    void idle() override;
    void onHostIdle() override;

    /** Stores the process-wide knob mode (a vst2::KnobMode value). */
    bool setKnobMode (VstInt32 mode) override;
    vst2::KnobMode getKnobMode() const override;

    /** Keys, from the host or typed into the frame's window, go to the frame. */
    bool onKeyDown (VstKeyCode& key) override;
    bool onKeyUp (VstKeyCode& key) override;

    /** A gesture on a parameter, for the host's automation. */
    void beginEdit (long index) override;
    void endEdit (long index) override;

    vstgui_detail::EmbeddingWindow* getEmbeddingWindow() override;

protected:
    ERect rect {};

private:
    std::unique_ptr<vst2::HostDrivenMessages> hostMessages;
    std::unique_ptr<vstgui_detail::EmbeddingWindow> embedding;
};
