/*
 * Serves a plug-in's editor as its IPlugFrame: it forwards resize requests to the AAX view
 * container, answers interface queries, and deletes itself when its last reference is released.
 */
#include "CPlugFrame.h"

#include "Log.h"

#include <AAX_IViewContainer.h>

namespace Quarvel {

using namespace Steinberg;

CPlugFrame::CPlugFrame (AAX_IViewContainer* viewContainer, Linux::IRunLoop* hostRunLoop)
    : container (viewContainer), runLoop (hostRunLoop)
{
}

CPlugFrame::~CPlugFrame() = default;

tresult PLUGIN_API CPlugFrame::queryInterface (const TUID iid, void** obj)
{
    if (FUnknownPrivate::iidEqual (iid, FUnknown::iid) || FUnknownPrivate::iidEqual (iid, IPlugFrame::iid))
    {
        addRef();
        *obj = static_cast<IPlugFrame*> (this);
        return kResultOk;
    }

    // Without a run loop this query falls through to kNoInterface. The reference is taken on the
    // host's object, not on this frame.
    if (runLoop != nullptr && FUnknownPrivate::iidEqual (iid, Linux::IRunLoop::iid))
    {
        runLoop->addRef();
        *obj = runLoop;
        return kResultOk;
    }

    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API CPlugFrame::addRef()
{
    return references.fetch_add (1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API CPlugFrame::release()
{
    // fetch_sub returns the count before the subtraction, so one is taken off again: the last
    // holder reads 1 and gets 0.
    const uint32 left = references.fetch_sub (1, std::memory_order_acq_rel) - 1;

    if (left == 0)
        delete this;

    return left;
}

tresult PLUGIN_API CPlugFrame::resizeView (IPlugView*, ViewRect* newSize)
{
    if (newSize == nullptr)
        return kInvalidArgument;

    AAX_Point size;
    // A rectangle from 10 to 410 gives a width of 400; its position is dropped.
    size.horz = static_cast<float> (newSize->right - newSize->left);
    size.vert = static_cast<float> (newSize->bottom - newSize->top);
    Logger().Log ("gui", LogLevel::Info, "Plugin ask to resize width=", size.horz, " height=", size.vert);

    if (container != nullptr)
        container->SetViewSize (size);

    return kResultOk;
}

} // namespace Quarvel
