#pragma once

#include "AudioEffect.h"

/**
    The VST 2.x extensions: events, pins, names, vendor requests, edit brackets and the host
    queries (time, strings, window size).
*/
class AudioEffectX : public AudioEffect
{
public:
    using AudioEffect::AudioEffect;

    VstIntPtr dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    virtual VstInt32 processEvents (VstEvents*) { return 0; }
    virtual bool canParameterBeAutomated (VstInt32) { return true; }
    virtual bool getProgramNameIndexed (VstInt32 /*category*/, VstInt32, char*) { return false; }
    virtual bool getInputProperties (VstInt32, VstPinProperties*) { return false; }
    virtual bool getOutputProperties (VstInt32, VstPinProperties*) { return false; }
    virtual VstPlugCategory getPlugCategory();
    virtual bool getEffectName (char*) { return false; }
    virtual bool getVendorString (char*) { return false; }
    virtual bool getProductString (char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific (VstInt32, VstIntPtr, void*, float) { return 0; }
    /** 1 can do, -1 cannot, 0 does not know. */
    virtual VstInt32 canDo (char*) { return 0; }
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual VstInt32 getGetTailSize() { return 0; }

    /** Brackets a user's gesture on a parameter for the host. */
    virtual bool beginEdit (VstInt32 index);
    virtual bool endEdit (VstInt32 index);

    /** The host's time information for the given flags, or null. */
    VstTimeInfo* getTimeInfo (VstInt32 filter);
    /** Asks the host for MIDI input. */
    void wantEvents (VstInt32 filter = 1);
    /** Asks the host to resize the editor's window; true when it agreed. */
    bool sizeWindow (VstInt32 width, VstInt32 height);
    /** Copies the host's vendor or product string (at most kVstMaxVendorStrLen bytes). */
    bool getHostVendorString (char* text);
    bool getHostProductString (char* text);
    bool updateDisplay();
};
