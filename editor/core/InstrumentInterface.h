#pragma once

#include "VstKnobMode.h"

#include <cstddef>

namespace vornix {

class AComponent;
class AParameterReceptor;
class CableConnectionManager;
class GuiInterface;
class VstInstInterface;

/**
    The widgets' only way to the instrument: parameter values (0 to 1), their edit brackets
    and the registration for their changes, notes from the on-screen keyboard, display
    texts, lamps, MIDI learn and the host's window size. The editor makes one when its
    window opens.

    User-interface thread only.
*/
class InstrumentInterface
{
public:
    /** plugin is the plug-in object's side for its editor; it outlives this interface. */
    explicit InstrumentInterface (VstInstInterface* plugin);
    virtual ~InstrumentInterface() = default;

    InstrumentInterface (const InstrumentInterface&) = delete;
    InstrumentInterface& operator= (const InstrumentInterface&) = delete;

    virtual void setGuiInterface (GuiInterface* newGui) { gui = newGui; }
    /** Where widgets register their receptors. */
    virtual GuiInterface* getGuiInterface() { return gui; }
    virtual void setConnectionManager (CableConnectionManager* manager) { connections = manager; }
    virtual CableConnectionManager* getConnectionManager() { return connections; }

    /** Writes a value as the host's automation does (reported to the host below 118). */
    virtual void setParameter (int index, float value);
    virtual float getParameter (int index);
    /** Registers receptor for the changes of parameter index with the GUI interface
        (nothing while there is none), and removes the registration again. */
    void addReceptor (int index, AParameterReceptor* receptor);
    void removeReceptor (int index, AParameterReceptor* receptor);
    /** The state of lamp n (0 off). */
    virtual int getSwitchState (int n);
    virtual void playNote (int note, int velocity);
    virtual void releaseNote (int note);
    /** The parameter's long display name, cut to size bytes (empty when it has none). */
    virtual void getParameterDisplayName (int index, char* text, std::size_t size);
    /** The text of the parameter's current value, cut to size bytes; false, leaving text
        alone, when it has none. */
    virtual bool formatParameterValue (int index, char* text, std::size_t size);
    /** Asks the host for a window of that size. */
    virtual void requestWindowSize (int width, int height);
    virtual bool isPanelParameter (int index);
    /** The touched control becomes the MIDI-learn target. */
    virtual void selectControlParameter (int index);

    //==============================================================================
    // MIDI learn

    /** Assigns a controller (type 1 a controller, 2 an NRPN) to a parameter. */
    virtual void learnAssignment (int type, int control, int parameter) = 0;
    virtual void removeAssignment (int parameter) = 0;
    /** The type of the parameter's assignment; 0 when it has none. */
    virtual int getAssignedChannel (int parameter) = 0;
    /** The controller of the parameter's assignment; -1 when it has none. */
    virtual int getAssignedControl (int parameter) = 0;
    /** The bounds of the learn target's controller range. */
    virtual void setLearnMin (float value) = 0;
    virtual void setLearnMax (float value) = 0;
    virtual float getLearnMin (int type, int control, int parameter) = 0;
    virtual float getLearnMax (int type, int control, int parameter) = 0;
    virtual bool isLearnActive() = 0;
    /** Makes the parameter the learn target and turns learning on. */
    virtual void startLearn (int parameter) = 0;
    virtual void stopLearn() = 0;
    /** Opens the MIDI Control Setup window beside a widget for its parameter (closing one
        already open). */
    virtual void showLearnWindowNextTo (AComponent* widget, int parameter) = 0;
    /** Closes and deletes the MIDI Control Setup window, when one is open. */
    virtual void closeLearnWindow() = 0;

    //==============================================================================
    // The tracking processors' curves, for the curve views. An instrument without
    // curves has no points, no tables and no active processor.

    /** The number of points of every curve. */
    virtual int getCurvePointCount() { return 0; }
    /** Curve n (0 to 3) of the current program, getCurvePointCount floats; null when
        there is none. */
    virtual const float* getCurveTable (int) { return nullptr; }
    /** Stores getCurvePointCount points as curve n, which the instrument then plays and
        announces as a change of its parameter (259 + n). */
    virtual void setCurveTable (int, const float*) {}
    virtual bool isTrackingActive (int) { return false; }
    /** Where tracking processor n reads its curve: within -50 to 50 a plain position;
        above 50 a rising movement to the value - 100; below -50 a falling movement to
        the value + 100. */
    virtual float getTrackingValue (int) { return 0.0f; }

    //==============================================================================
    // Editing

    /** How knobs follow the mouse. */
    virtual vst2::KnobMode getKnobMode() { return vst2::KnobMode::linear; }
    /** Brackets a knob or slider gesture for the host's automation. */
    virtual void beginEdit (int index);
    virtual void endEdit (int index);
    /** Hovering a widget for a second shows its value. */
    virtual bool areTooltipsEnabled() { return true; }
    /** Pressing a knob or a slider shows its value. */
    virtual bool isClickPopupEnabled() { return true; }

protected:
    GuiInterface* gui = nullptr;
    VstInstInterface* plugin;
    CableConnectionManager* connections = nullptr;
};

} // namespace vornix
