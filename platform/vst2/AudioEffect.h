#pragma once

#include "AEffEditor.h"

/**
    The base of a VST 2.4 effect: it owns the AEffect record that the host sees and turns the
    host's dispatcher, parameter and process calls into virtual functions.
*/
class AudioEffect
{
public:
    AudioEffect (audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    virtual ~AudioEffect();

    AudioEffect (const AudioEffect&) = delete;
    AudioEffect& operator= (const AudioEffect&) = delete;

    /** Answers one host request; the base handles the requests of VST 1. */
    virtual VstIntPtr dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    virtual void open() {}
    virtual void close() {}
    virtual void suspend() {}
    virtual void resume() {}

    virtual void setProgram (VstInt32 program) { curProgram = program; }
    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgramName (char*) {}
    virtual void getProgramName (char* name) { *name = 0; }

    virtual void setParameter (VstInt32, float) {}
    virtual float getParameter (VstInt32) { return 0.0f; }
    /** Sets a parameter and tells the host, as a user's change it can record. */
    virtual void setParameterAutomated (VstInt32 index, float value);
    virtual void getParameterLabel (VstInt32, char* label) { *label = 0; }
    virtual void getParameterDisplay (VstInt32, char* text) { *text = 0; }
    virtual void getParameterName (VstInt32, char* text) { *text = 0; }

    virtual VstInt32 getChunk (void** data, bool isPreset = false);
    virtual VstInt32 setChunk (void* data, VstInt32 byteSize, bool isPreset = false);

    virtual void setSampleRate (float rate) { sampleRate = rate; }
    virtual void setBlockSize (VstInt32 size) { blockSize = size; }
    virtual float getVu() { return 0.0f; }

    virtual void process (float** inputs, float** outputs, VstInt32 sampleFrames);
    virtual void processReplacing (float** inputs, float** outputs, VstInt32 sampleFrames);

    AEffect* getAeffect() { return &cEffect; }
    AEffEditor* getEditor() const { return editor; }
    /** Gives the host an editor to open (null: none) and tells it whether there is one. The
        caller keeps the editor and outlives its use here. */
    void setEditor (AEffEditor* newEditor);

    // Declarations to the host
    void setUniqueID (VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs (VstInt32 n) { cEffect.numInputs = n; }
    void setNumOutputs (VstInt32 n) { cEffect.numOutputs = n; }
    void canProcessReplacing (bool state = true) { setFlag (effFlagsCanReplacing, state); }
    void programsAreChunks (bool state = true) { setFlag (effFlagsProgramChunks, state); }
    void isSynth (bool state = true) { setFlag (effFlagsIsSynth, state); }
    void hasVu (bool state = true) { setFlag (vst2::kEffFlagsHasVu, state); }
    void hasClip (bool state = true) { setFlag (vst2::kEffFlagsHasClip, state); }
    void canMono (bool state = true) { setFlag (vst2::kEffFlagsCanMono, state); }
    void setInitialDelay (VstInt32 delay) { cEffect.initialDelay = delay; }

    /** The host's VST version (0 when there is no host callback). */
    virtual VstInt32 getMasterVersion();

    audioMasterCallback getAudioMaster() const { return audioMaster; }
    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }

protected:
    /** True for the indexes of the parameters declared to the host. */
    bool isParameterIndex (VstInt32 index) const { return index >= 0 && index < numParams; }

    /** Calls the host, or answers 0 without a host callback. */
    VstIntPtr callHost (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f);

    audioMasterCallback audioMaster = nullptr;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms = 0;
    VstInt32 numParams = 0;
    VstInt32 curProgram = 0;
    AEffect cEffect {};

private:
    void setFlag (VstInt32 flag, bool state);
};
