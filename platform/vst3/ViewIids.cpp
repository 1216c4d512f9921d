// The interface ids of the editor view and its frame, which the SDK's own id files leave to
// the host that uses them.

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/gui/iplugview.h>

namespace Steinberg {

DEF_CLASS_IID (IPlugView)
DEF_CLASS_IID (IPlugFrame)

namespace Linux {
DEF_CLASS_IID (IEventHandler)
DEF_CLASS_IID (ITimerHandler)
DEF_CLASS_IID (IRunLoop)
} // namespace Linux

} // namespace Steinberg
