#pragma once

#include "VstConstants.h"
#include "VstKeyCode.h"

class AudioEffect;

/**
    The editor side of a VST 2.4 effect: the host asks it for its size, opens it into a
    window of its own, idles it and closes it.
*/
class AEffEditor
{
public:
    explicit AEffEditor (AudioEffect* effect = nullptr) : effect (effect) {}
    virtual ~AEffEditor() = default;

    /** The editor's size; false when it has none. */
    virtual bool getRect (ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    /** Opens the editor inside the host's window (ptr is the parent window handle). */
    virtual bool open (void* ptr)
    {
        systemWindow = ptr;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() const { return systemWindow != nullptr; }
    virtual void idle() {}
    /** The host's idle call (effEditIdle): whatever the platform needs run on the host's
        user-interface thread, then idle(). */
    virtual void onHostIdle() { idle(); }
    virtual bool setKnobMode (VstInt32) { return false; }
    virtual bool onWheel (float) { return false; }
    virtual bool onKeyDown (VstKeyCode&) { return false; }
    virtual bool onKeyUp (VstKeyCode&) { return false; }

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect = nullptr;
    void* systemWindow = nullptr;
};
