#pragma once

#include "IFakeHost.h"
#include "PluginLibrary.h"

#include <RunLoop.h>

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>

#include <memory>
#include <string>

namespace Quarvel {

class CPlugFrame;
class CVST3Loader;

/**
    Loads a VST 3 module and plays the VST 3 host toward its audio class: the adapter's fake
    host for a build whose PLUGIN_KIND is "vst3". The hosting of the class (component,
    controller, processing, parameter queues, MIDI) is the CVST3Loader's, made by
    CreateEffect; this host chooses the class, embeds its editor view in the AAX host's view
    through a CPlugFrame, and keeps the state of component and controller as one chunk.

    Parameters are named by their index, as the adapter's AAX parameters are; the loader
    maps indexes to the plug-in's own ids.

    On Linux the host's user-interface thread serves the plug-in's run loop (its file
    descriptors and timers, and the loader's 50 ms timer) at each TimerWakeup.

    Threads: as for CFakeHostVST2.
*/
class CFakeHostVST3 : public IFakeHost
{
public:
    /** Loads the module at the path and chooses its audio class; stays without factory when
        the module does not load or has no factory. */
    CFakeHostVST3 (AAX_CEffectParameters* parameters, const std::string& pluginPath);

    /** Closes a view still open, quits, releases the factory and unloads the module. */
    ~CFakeHostVST3() override;

    int32_t CreateEffect() override;
    void SetupProcessing() override;
    void Quit() override;

    std::string GetVendor() override;
    std::string GetVersion() override;
    int32_t GetUniqueID() override { return 0; }
    int32_t GetParameterCount() override;

    /** The parameter's title and its current normalised value (as the controller holds it).
        @returns false for a read-only or hidden parameter, or no parameter at the index */
    bool GetParameter (int32_t index, std::string& name, float& value) override;

    void Process (Ponteva_AlgorithmContext* context) override;
    void AddInputChangeForProcessing (int32_t index, double value) override;
    void SetParamNormalized (int32_t index, double value) override;

    void CloseEditor() override;
    void CreateGUI (AAX_IViewContainer* container) override;
    void GetViewSize (float& width, float& height) override;

    /** Serves the plug-in's run loop: its readable descriptors and due timers. */
    int32_t TimerWakeup() override;

    /**
        The state of component and controller: each one's byte count (a 32-bit integer) and
        bytes. The size reported is their bytes and counts plus kStateSizeAllowance - 8 bytes
        that are not written (the two counts are counted inside the allowance).
    */
    bool GetState (int32_t& size, void* destination) override;

    /** Restores component (also to the controller) and controller from a state that
        GetState gave; a state whose counts do not fit its size is refused whole. */
    bool SetState (int32_t size, const void* bytes) override;

    /** The plug-in's class that the host creates. */
    const Steinberg::PClassInfo& ClassInfo() const noexcept { return classInfo; }

private:
    std::unique_ptr<PluginLibrary> library;
    Steinberg::IPluginFactory* factory = nullptr;

    /** The plug-in's run loop on Linux: it outlives the loader, the view and the frame. */
    Steinberg::Linux::RunLoop runLoop;

    std::unique_ptr<CVST3Loader> loader;
    Steinberg::PClassInfo classInfo {};
    Steinberg::PClassInfo2 classInfo2 {};
    bool moduleEntered = false;

    CPlugFrame* plugFrame = nullptr;
    Steinberg::IPlugView* view = nullptr;
};

} // namespace Quarvel
