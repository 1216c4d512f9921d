#pragma once

#include <cstddef>

namespace vornix {

/**
    What the plug-in object offers its editor: values, notes, texts, lamps, edit brackets
    and the host's window size. The editor's instrument interface reaches the plug-in only
    through it (and, for MIDI learn and host checks, through the plug-in object itself).

    Every call comes from the host's user-interface thread, where the editor runs.
*/
class VstInstInterface
{
public:
    virtual ~VstInstInterface() = default;

    /** Applies a value as the host's automation does and reports indexes below 118 to the host. */
    virtual void setParameterAutomated (int index, float value) = 0;
    /** The current value of an index. */
    virtual float getParameter (int index) = 0;

    /** Plays a note (velocity 0 releases it) and lights its key on the editor's keyboard. */
    virtual void playNote (int note, int velocity) = 0;

    /** The text of an index's current value, with its unit or mode name, cut to size bytes;
        false, leaving text alone, for an index without one. */
    virtual bool formatParameterValue (int index, char* text, std::size_t size) = 0;
    /** The long display name of an index, cut to size bytes; empty when it has none. */
    virtual void getParameterDisplayName (int index, char* text, std::size_t size) = 0;

    /** Makes the parameter the user touched the MIDI-learn target. */
    virtual void selectControlParameter (int index) = 0;
    /** True for the indexes of the instrument panels' controls (below 178). */
    virtual bool isPanelParameter (int index) = 0;
    /** The state of Lamp n: 0 off, anything else lit (some lamps clear on reading). */
    virtual int getSwitchState (int n) = 0;

    /** A gesture on a parameter, for the host's automation. */
    virtual bool beginEdit (int index) = 0;
    virtual bool endEdit (int index) = 0;

    /** Asks the host to resize the editor's window; true when it agreed. */
    virtual bool requestWindowSize (int width, int height) = 0;
};

} // namespace vornix
