#pragma once

#include "IFakeHost.h"
#include "PluginLibrary.h"

#include <pluginterfaces/fst/fst.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace Quarvel {

/**
    Loads a VST 2.4 plug-in library and plays the VST 2.4 host toward the plug-in: the
    adapter's fake host for VST 2.4 modules.

    Life of the plug-in: the constructor loads the library and calls its entry; the plug-in
    then answers queries (its identity is checked in this state) but gets only the static
    answers of staticHostCallback to its own requests. CreateEffect opens and starts it;
    the first Process passes the sample rate; Quit suspends and closes it. A plug-in that is
    never started (refused by the identity check) is closed when the host goes, before its
    library is unloaded.

    Threads: construction, CreateEffect, Quit and destruction run on the thread that makes
    the parameters object; Process on the render thread; parameter and state operations on
    the host's other threads (the plug-in may take them while it processes); the editor
    operations on the user-interface thread.
*/
class CFakeHostVST2 : public IFakeHost
{
public:
    /** Loads the plug-in file at the path and creates the plug-in through its entry; stays
        without plug-in when that fails. */
    CFakeHostVST2 (AAX_CEffectParameters* parameters, const std::string& pluginPath);

    /** Closes a plug-in that was never quit, then unloads its library. */
    ~CFakeHostVST2() override;

    int32_t CreateEffect() override;
    void SetupProcessing() override {}
    void Quit() override;

    std::string GetVendor() override;
    std::string GetVersion() override;
    int32_t GetUniqueID() override;
    int32_t GetParameterCount() override;
    bool GetParameter (int32_t inID, std::string& name, float& value) override;

    void Process (Ponteva_AlgorithmContext* context) override;
    void AddInputChangeForProcessing (int32_t index, double value) override;
    void SetParamNormalized (int32_t, double) override {}

    void CloseEditor() override;
    void CreateGUI (AAX_IViewContainer* container) override;
    void GetViewSize (float& width, float& height) override;
    int32_t TimerWakeup() override;

    bool GetState (int32_t& size, void* destination) override;
    bool SetState (int32_t size, const void* bytes) override;

    /** The host callback given to the plug-in's entry: answers the version, idle and vendor
        requests itself, and passes every other one to the host whose plug-in asks, once
        CreateEffect has made the plug-in known to it. */
    static VstIntPtr staticHostCallback (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                         float opt);

private:
    VstIntPtr HostCallback (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    /** Suspends a started plug-in and closes it; nothing is asked of it afterwards. */
    void Close();

    void UpdateTimeInfo (const Ponteva_AlgorithmContext& context);
    void PassMidiInput (const Ponteva_AlgorithmContext& context);
    void PassMidiOutput (const VstEvents* events);
    void SizeWindow (VstInt32 width, VstIntPtr height);

    /** The editor's rectangle as the plug-in tells it, or null. */
    ERect* EditorRect();

    /** The event list handed to effProcessEvents: room for two event pointers, of which
        one is used. */
    VstEvents& EventList() noexcept { return *reinterpret_cast<VstEvents*> (eventListStorage); }

    std::unique_ptr<PluginLibrary> library;
    AEffect* effect = nullptr;
    /** Between CreateEffect and Close: opened and resumed. */
    bool started = false;

    /** The time information that audioMasterGetTime hands out; its sampleRate is the last rate
        passed to the plug-in. Written and read on the render thread. */
    VstTimeInfo timeInfo {};
    /** The last rate passed to the plug-in, for audioMasterGetSampleRate on any thread. */
    std::atomic<double> sampleRate { 0.0 };

    alignas (VstEvents) unsigned char eventListStorage[sizeof (VstEvents) + 2 * sizeof (VstEvent*)] {};
    VstMidiEvent event {};

    /** The render call in progress and its thread: the plug-in's MIDI output is posted to the
        call's output node only when the plug-in sends it from within that call. */
    Ponteva_AlgorithmContext* currentContext = nullptr;
    std::atomic<std::thread::id> processingThread {};

    /** The editor's container while it is open (the user-interface thread only). */
    AAX_IViewContainer* viewContainer = nullptr;
    bool resizePending = true;
};

} // namespace Quarvel
