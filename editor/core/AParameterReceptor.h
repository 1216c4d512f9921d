#pragma once

namespace vornix {

/**
    Hears the changes of the parameters it is registered for with the GUI interface. Every
    parameter-bound widget embeds one. The GUI interface calls it on the user-interface
    thread only: a change made on another thread reaches it at the editor's next idle.
*/
class AParameterReceptor
{
public:
    virtual ~AParameterReceptor() = default;

    /** A registered parameter took a new value. */
    virtual void parameterChanged (int index, float value) = 0;
    /** A registered parameter's state changed (a value of the cable connection model). */
    virtual void parameterStateChanged (int, unsigned) {}
    /** The MIDI-learn state of the parameter: -1 none, 0 to 3 the outline's colours. */
    virtual void setLearnState (float state) = 0;
};

} // namespace vornix
