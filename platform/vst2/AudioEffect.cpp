/*
 * Carries the host's C calls into virtual functions and the effect's own requests back to the
 * host. The AEffect record holds pointers to the free functions below, which find the effect
 * through the record's object field. For an AudioEffectX a request meets its dispatcher first and
 * falls through to AudioEffect's for opcodes it does not list; what neither lists is answered with
 * 0. The way back is callHost, which hands the host the same record. The record is a member of the
 * effect, so effClose ends the life of both.
 */
#include "AudioEffectX.h"

#include <cstring>

namespace {

VstIntPtr dispatchEffect (AEffect* e, int opcode, int index, VstIntPtr value, void* ptr, float opt)
{
    // A request that comes in while the delete below is running finds object null and gets 0.
    auto* effect = static_cast<AudioEffect*> (e->object);
    if (effect == nullptr)
        return 0;
    if (opcode == effClose)
    {
        // close() runs from here, while the derived object is still whole; from the base
        // destructor the call would no longer reach an override.
        effect->dispatcher (opcode, index, value, ptr, opt);
        // Cleared before the delete, since e lies inside the effect and must not be touched
        // afterwards. For the same reason the answer is a constant.
        e->object = nullptr;
        delete effect;
        return 1;
    }
    return effect->dispatcher (opcode, index, value, ptr, opt);
}

void processEffect (AEffect* e, float** inputs, float** outputs, int frames)
{
    static_cast<AudioEffect*> (e->object)->process (inputs, outputs, frames);
}

void processEffectReplacing (AEffect* e, float** inputs, float** outputs, int frames)
{
    static_cast<AudioEffect*> (e->object)->processReplacing (inputs, outputs, frames);
}

// The host addresses only the parameters it was told of; other indexes are ignored.
bool isHostParameter (const AEffect* e, int index)
{
    // With numParams 4, indexes 0 to 3 pass and -1 and 4 do not. This reads the count in the
    // record, whereas isParameterIndex reads the class's own; the constructor sets both from one
    // number.
    return index >= 0 && index < e->numParams;
}

void setEffectParameter (AEffect* e, int index, float value)
{
    if (isHostParameter (e, index))
        static_cast<AudioEffect*> (e->object)->setParameter (index, value);
}

float getEffectParameter (AEffect* e, int index)
{
    return isHostParameter (e, index) ? static_cast<AudioEffect*> (e->object)->getParameter (index) : 0.0f;
}

} // namespace

AudioEffect::AudioEffect (audioMasterCallback host, VstInt32 programs, VstInt32 params)
    : audioMaster (host), numPrograms (programs), numParams (params)
{
    // The record starts zeroed by its member initializer, so fields not set here, such as flags
    // and uniqueID, are 0 until a setter changes them.
    cEffect.magic = kEffectMagic;
    cEffect.dispatcher = dispatchEffect;
    cEffect.process = processEffect;
    cEffect.processReplacing = processEffectReplacing;
    cEffect.setParameter = setEffectParameter;
    cEffect.getParameter = getEffectParameter;
    cEffect.numPrograms = programs;
    cEffect.numParams = params;
    // Starting values only: setNumInputs and setNumOutputs replace them.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    // The way back from the record to the effect. A copied effect would carry a record that still
    // points at the first one, so the class cannot be copied.
    cEffect.object = this;
    cEffect.version = 1;
}

AudioEffect::~AudioEffect() = default;

void AudioEffect::setFlag (VstInt32 flag, bool state)
{
    // Only the given bit changes: with flags 5, setting 2 gives 7, and clearing 4 gives 1.
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~(VstIntPtr) flag;
}

void AudioEffect::setEditor (AEffEditor* newEditor)
{
    editor = newEditor;
    setFlag (effFlagsHasEditor, editor != nullptr);
}

VstIntPtr AudioEffect::callHost (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    // Without a callback the 0 reads as a refusal in the wrappers: beginEdit returns false and
    // getTimeInfo null.
    return audioMaster != nullptr ? audioMaster (&cEffect, opcode, index, value, ptr, opt) : 0;
}

VstInt32 AudioEffect::getMasterVersion()
{
    return (VstInt32) callHost (audioMasterVersion);
}

void AudioEffect::setParameterAutomated (VstInt32 index, float value)
{
    // Set first, so that a host which reads the parameter back from inside the callback finds the
    // setter already run.
    setParameter (index, value);
    callHost (audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getChunk (void**, bool)
{
    // A size of 0 with the data pointer left unwritten: an effect without chunks has nothing to
    // hand over.
    return 0;
}

VstInt32 AudioEffect::setChunk (void*, VstInt32, bool)
{
    return 0;
}

void AudioEffect::process (float**, float**, VstInt32) {}

// The outputs are left as they are; an override has to fill them.
void AudioEffect::processReplacing (float**, float**, VstInt32) {}

VstIntPtr AudioEffect::dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
        case effOpen: open(); return 0;
        case effClose: close(); return 0;
        // Programs outside 0 to numPrograms - 1 are dropped here, so an override of setProgram
        // gets only declared ones from the host.
        case effSetProgram:
            if (value >= 0 && value < numPrograms)
                setProgram ((VstInt32) value);
            return 0;
        case effGetProgram: return getProgram();
        case effSetProgramName:
            if (ptr != nullptr)
                setProgramName (static_cast<char*> (ptr));
            return 0;
        case effGetProgramName:
            if (ptr != nullptr)
                getProgramName (static_cast<char*> (ptr));
            return 0;
        // The three parameter texts need a buffer and a declared index; otherwise the host's
        // buffer is left untouched.
        case effGetParamLabel:
            if (ptr != nullptr && isParameterIndex (index))
                getParameterLabel (index, static_cast<char*> (ptr));
            return 0;
        case effGetParamDisplay:
            if (ptr != nullptr && isParameterIndex (index))
                getParameterDisplay (index, static_cast<char*> (ptr));
            return 0;
        case effGetParamName:
            if (ptr != nullptr && isParameterIndex (index))
                getParameterName (index, static_cast<char*> (ptr));
            return 0;
        // Scales a level of 0 to 1 to 0 to 32767 and cuts off the fraction: 0.5 gives 16383.
        case vst2::kEffGetVu: return (VstIntPtr) (getVu() * 32767.0f);
        case effSetSampleRate: setSampleRate (opt); return 0;
        case effSetBlockSize: setBlockSize ((VstInt32) value); return 0;
        case effMainsChanged:
            if (value != 0)
                resume();
            else
                suspend();
            return 0;
        case effEditGetRect:
            if (editor != nullptr && ptr != nullptr)
                return editor->getRect (static_cast<ERect**> (ptr)) ? 1 : 0;
            return 0;
        case effEditOpen: return editor != nullptr && editor->open (ptr) ? 1 : 0;
        case effEditClose:
            if (editor != nullptr)
                editor->close();
            return 0;
        // Goes through onHostIdle, not idle, so that an editor can run its platform work first.
        case effEditIdle:
            if (editor != nullptr)
                editor->onHostIdle();
            return 0;
        case effIdentify: return vst2::kIdentify;
        case effGetChunk: return ptr != nullptr ? getChunk (static_cast<void**> (ptr), index != 0) : 0;
        case effSetChunk:
            // value is the size in bytes, so zero and negative sizes are turned away before
            // setChunk. A nonzero index means a single preset, as for effGetChunk.
            return ptr != nullptr && value > 0 ? setChunk (ptr, (VstInt32) value, index != 0) : 0;
        default: return 0;
    }
}

VstIntPtr AudioEffectX::dispatcher (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
        case effProcessEvents: return ptr != nullptr ? processEvents (static_cast<VstEvents*> (ptr)) : 0;
        // The index is checked first, so canParameterBeAutomated is not asked about undeclared
        // parameters.
        case effCanBeAutomated: return isParameterIndex (index) && canParameterBeAutomated (index) ? 1 : 0;
        case effGetProgramNameIndexed:
            // The category travels in value and the program in index, so the two change places in
            // the call.
            return ptr != nullptr && getProgramNameIndexed ((VstInt32) value, index, static_cast<char*> (ptr)) ? 1 : 0;
        case effGetInputProperties:
            return ptr != nullptr && getInputProperties (index, static_cast<VstPinProperties*> (ptr)) ? 1 : 0;
        case effGetOutputProperties:
            return ptr != nullptr && getOutputProperties (index, static_cast<VstPinProperties*> (ptr)) ? 1 : 0;
        case effGetPlugCategory: return getPlugCategory();
        case effGetEffectName: return ptr != nullptr && getEffectName (static_cast<char*> (ptr)) ? 1 : 0;
        case effGetVendorString: return ptr != nullptr && getVendorString (static_cast<char*> (ptr)) ? 1 : 0;
        case effGetProductString: return ptr != nullptr && getProductString (static_cast<char*> (ptr)) ? 1 : 0;
        case effGetVendorVersion: return getVendorVersion();
        case effVendorSpecific: return vendorSpecific (index, value, ptr, opt);
        case effCanDo: return ptr != nullptr ? canDo (static_cast<char*> (ptr)) : 0;
        case effGetVstVersion: return getVstVersion();
        case vst2::kEffGetTailSize: return getGetTailSize();
        case vst2::kEffSetEditKnobMode: return editor != nullptr && editor->setKnobMode ((VstInt32) value) ? 1 : 0;
        case vst2::kEffEditKeyDown:
        case vst2::kEffEditKeyUp:
        {
            if (editor == nullptr)
                return 0;
            // The key arrives spread over three arguments: character in index, virtual key in
            // value, modifiers in opt. An opt of 5.0 becomes 5, which is MODIFIER_SHIFT with
            // MODIFIER_COMMAND. The handlers get a local copy, so their changes to it do not reach
            // the host.
            VstKeyCode key { index, (unsigned char) value, (unsigned char) (int) opt };
            return (opcode == vst2::kEffEditKeyDown ? editor->onKeyDown (key) : editor->onKeyUp (key)) ? 1 : 0;
        }
        default: return AudioEffect::dispatcher (opcode, index, value, ptr, opt);
    }
}

VstPlugCategory AudioEffectX::getPlugCategory()
{
    // Follows the flag that isSynth() sets, so a synth need not override this.
    return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategEffect;
}

bool AudioEffectX::beginEdit (VstInt32 index)
{
    return callHost (audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit (VstInt32 index)
{
    return callHost (audioMasterEndEdit, index) != 0;
}

VstTimeInfo* AudioEffectX::getTimeInfo (VstInt32 filter)
{
    // The host's integer answer is an address; 0 turns into a null pointer, which callers must
    // expect.
    return reinterpret_cast<VstTimeInfo*> (callHost (audioMasterGetTime, 0, filter));
}

void AudioEffectX::wantEvents (VstInt32 filter)
{
    callHost (audioMasterWantMidi, 0, filter);
}

bool AudioEffectX::sizeWindow (VstInt32 width, VstInt32 height)
{
    // The width travels in index and the height in value.
    return callHost (audioMasterSizeWindow, width, height) != 0;
}

bool AudioEffectX::getHostVendorString (char* text)
{
    // The text is emptied before the call, so a host that writes nothing leaves an empty string
    // and no stale bytes.
    if (text == nullptr)
        return false;
    *text = 0;
    return callHost (audioMasterGetVendorString, 0, 0, text) != 0;
}

bool AudioEffectX::getHostProductString (char* text)
{
    if (text == nullptr)
        return false;
    *text = 0;
    return callHost (audioMasterGetProductString, 0, 0, text) != 0;
}

bool AudioEffectX::updateDisplay()
{
    return callHost (vst2::kAudioMasterUpdateDisplay) != 0;
}
