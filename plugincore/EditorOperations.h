#pragma once

class AEffEditor;

namespace vornix {

/**
    What the plug-in core asks of its editor. The editor may be called on any thread that
    changes a parameter or plays a note (the audio thread among them). A call on the
    editor's user-interface thread may reach its widgets at once; a call on any other thread
    only records the request, without a lock or an allocation, and the editor applies it at
    its next idle call.
*/
class EditorOperations
{
public:
    virtual ~EditorOperations() = default;

    /** A parameter changed (index below 100000), or parameter index - 100000's learn state did. */
    virtual void setParameter (int index, float value) = 0;
    /** Lights a key of the on-screen keyboard. */
    virtual void showNoteOn (int note) = 0;
    /** Releases a key of the on-screen keyboard. */
    virtual void showNoteOff (int note) = 0;
    /** Shows the preset title again: the selection's names and the edit mark. */
    virtual void refreshPresetDisplay() = 0;
    /** Told after a state chunk was restored. */
    virtual void setMidiChannel (int channel) = 0;
    /** Told after the selection was found again following a change of the preset store. */
    virtual void onPresetTreeChanged() = 0;
    /** A wheel movement from the host; true when the editor used it. */
    virtual bool onWheel (float distance) = 0;
    /** Closes the preset browser's window when one is open. */
    virtual void closeSoundMapWindow() = 0;
    /** The host's idle call on its user-interface thread. */
    virtual void idle() = 0;
    /** The editor's window, which the host opens through the editor requests, or null while
        the editor has none. The window belongs to the editor. */
    virtual AEffEditor* getWindow() { return nullptr; }
};

/** An editor without a window, for instances built by tests and tools: every operation does
    nothing. */
class NullEditor : public EditorOperations
{
public:
    void setParameter (int, float) override {}
    void showNoteOn (int) override {}
    void showNoteOff (int) override {}
    void refreshPresetDisplay() override {}
    void setMidiChannel (int) override {}
    void onPresetTreeChanged() override {}
    bool onWheel (float) override { return false; }
    void closeSoundMapWindow() override {}
    void idle() override {}
};

} // namespace vornix
