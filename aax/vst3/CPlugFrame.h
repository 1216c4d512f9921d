#pragma once

#include <pluginterfaces/gui/iplugview.h>

#include <atomic>

class AAX_IViewContainer;

namespace Quarvel {

/**
    The frame of a VST 3 editor view open in an AAX host's view container: the view asks it
    to resize, which resizes the container. On Linux it also hands the plug-in the host's run
    loop, through which the plug-in's file descriptors and timers are served.

    Counted by its references; the fake host holds one while the editor is open.
*/
class CPlugFrame : public Steinberg::IPlugFrame
{
public:
    CPlugFrame (AAX_IViewContainer* container, Steinberg::Linux::IRunLoop* runLoop);

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    /** Sets the container to the new rectangle's size; the view is not told (its onSize is not
        called). */
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

private:
    virtual ~CPlugFrame();

    std::atomic<Steinberg::uint32> references { 1 };
    AAX_IViewContainer* const container;
    Steinberg::Linux::IRunLoop* const runLoop;
};

} // namespace Quarvel
