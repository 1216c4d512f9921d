#pragma once

#include "ADisplayStyle.h"
#include "ButtonDescriptor.h"
#include "ChoiceDescriptor.h"
#include "JackDescriptor.h"
#include "KnobDescriptor.h"
#include "PendingChanges.h"
#include "SliderDescriptor.h"
#include "SwitchDescriptor.h"

#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace vornix {

class AParameterReceptor;
class InstrumentInterface;

/**
    The editor's registry of parameter listeners with its change broadcast, and the owner of
    the widgets' descriptor tables.

    Threads: the GUI interface belongs to the user-interface thread that made it. Only that
    thread registers receptors and broadcasts to them. A change that arrives on another
    thread (the audio thread, the preset map's worker) is only recorded in the pending
    changes and reaches the receptors when the editor's idle calls applyPendingChanges; a
    change on the user-interface thread reaches them at once.

    Descriptor tables are filled on their first read and kept; every widget of one kind and
    row shares one record.
*/
class GuiInterface : private PendingChanges::Receiver
{
public:
    /** Records changes from other threads in a table of its own. */
    GuiInterface();
    /** Records changes from other threads in pending, which must outlive this interface
        (the editor keeps one for the life of the plug-in, so that a change arriving while
        the window closes finds a table). */
    explicit GuiInterface (PendingChanges& pending);
    ~GuiInterface() override;

    GuiInterface (const GuiInterface&) = delete;
    GuiInterface& operator= (const GuiInterface&) = delete;

    void setInstrumentInterface (InstrumentInterface* newInstrument) noexcept { instrument = newInstrument; }
    InstrumentInterface* getInstrumentInterface() const noexcept { return instrument; }

    //==============================================================================
    // The change broadcast (any thread)

    /** Every receptor registered under index hears parameterChanged, in registration
        order. */
    void notifyParameterChanged (int index, float value);
    void notifyParameterState (int index, unsigned state);
    /** The MIDI-learn state of parameter index reaches its receptors' setLearnState. */
    void notifyLearnState (int index, float state);

    /** Applies what other threads recorded since the last call, in index order; the
        editor's idle calls it (through the widget frame's idle step). */
    void applyPendingChanges();

    /** True on the thread that made the interface. */
    bool isUserInterfaceThread() const noexcept { return std::this_thread::get_id() == userInterfaceThread; }

    //==============================================================================
    // Registry (user-interface thread)

    /** Registers receptor under index; registering a pair twice makes it hear twice. */
    void addReceptor (int index, AParameterReceptor* receptor);
    /** Removes the first registration of the pair; nothing when there is none. */
    void removeReceptor (int index, AParameterReceptor* receptor);

    //==============================================================================
    // Descriptors: row n of a table, or null for a row the table does not have.

    const SliderDescriptor* getSliderDescriptor (int n);
    const KnobDescriptor* getKnobDescriptor (int n);
    const SwitchDescriptor* getSwitchDescriptor (int n);
    const JackDescriptor* getJackDescriptor (int n);
    const ButtonDescriptor* getButtonDescriptor (int n);
    const ADisplayStyle* getDisplayDescriptor (int n);
    const ChoiceDescriptor* getChoiceDescriptor (int n);

protected:
    /** A change on the user-interface thread: the broadcast to the index's receptors. */
    virtual void parameterChanged (int index, float value);
    /** A key lit or released on another thread, applied at idle. */
    virtual void keyChanged (int, bool) {}
    /** Records a key for the idle; false when it was not recorded. */
    bool recordKey (int note, bool lit) noexcept { return pending.recordKey (note, lit); }

    /** Fill the tables; empty in the base. */
    virtual void fillSliderDescriptors() {}
    virtual void fillKnobDescriptors() {}
    virtual void fillSwitchDescriptors() {}
    virtual void fillJackDescriptors() {}
    virtual void fillButtonDescriptors() {}
    virtual void fillDisplayDescriptors() {}
    virtual void fillChoiceDescriptors() {}

    std::vector<std::unique_ptr<SliderDescriptor>> sliderDescriptors;
    std::vector<std::unique_ptr<KnobDescriptor>> knobDescriptors;
    std::vector<std::unique_ptr<SwitchDescriptor>> switchDescriptors;
    std::vector<std::unique_ptr<JackDescriptor>> jackDescriptors;
    std::vector<std::unique_ptr<ButtonDescriptor>> buttonDescriptors;
    std::vector<std::unique_ptr<ADisplayStyle>> displayDescriptors;
    std::vector<std::unique_ptr<ChoiceDescriptor>> choiceDescriptors;

private:
    // PendingChanges::Receiver
    void pendingValue (int index, float value) override;
    void pendingState (int index, unsigned state) override;
    void pendingLearnState (int index, float state) override;
    void pendingKey (int note, bool lit) override;

    void broadcastState (int index, unsigned state);
    void broadcastLearnState (int index, float state);

    std::unique_ptr<PendingChanges> ownPending;
    PendingChanges& pending;
    const std::thread::id userInterfaceThread;
    InstrumentInterface* instrument = nullptr;
    std::multimap<int, AParameterReceptor*> receptors;
};

} // namespace vornix
