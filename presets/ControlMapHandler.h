#pragma once

namespace vornix {

/** What the control maps' smoothing step writes into: the plug-in object, which applies
    each value as a plain parameter change (no host automation). Called on the audio
    thread; implementations ignore indexes they do not have. */
class ControlMapHandler
{
public:
    virtual void setParameter (int index, float value) = 0;

protected:
    ~ControlMapHandler() = default;
};

} // namespace vornix
