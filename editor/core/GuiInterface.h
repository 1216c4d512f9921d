#pragma once

#include "ADisplayStyle.h"
#include "ButtonDescriptor.h"
#include "ChoiceDescriptor.h"
#include "JackDescriptor.h"
#include "KnobDescriptor.h"
#include "SliderDescriptor.h"
#include "SwitchDescriptor.h"
#include "UserInterfaceThread.h"

#include <map>
#include <memory>
#include <vector>

namespace vornix {

class AParameterReceptor;
class InstrumentInterface;

/**
    The editor's registry of parameter listeners with its change broadcast, and the owner of
    the widgets' descriptor tables.

    User-interface thread only: every operation is checked (in debug builds) against the
    editor's user-interface thread. Changes made on other threads reach the broadcast only
    through the editor's ThreadDoor, at its idle.

    Descriptor tables are filled on their first read and kept; every widget of one kind and
    row shares one record.
*/
class GuiInterface
{
public:
    /** Used on the thread that makes it (tests and tools without an editor). */
    GuiInterface();
    /** Used on the editor's user-interface thread, which must outlive this interface. */
    explicit GuiInterface (const UserInterfaceThread& userInterfaceThread);
    virtual ~GuiInterface();

    GuiInterface (const GuiInterface&) = delete;
    GuiInterface& operator= (const GuiInterface&) = delete;

    void setInstrumentInterface (InstrumentInterface* newInstrument) noexcept { instrument = newInstrument; }
    InstrumentInterface* getInstrumentInterface() const noexcept { return instrument; }

    //==============================================================================
    // The change broadcast

    /** Every receptor registered under index hears parameterChanged, in registration
        order. */
    void notifyParameterChanged (int index, float value);
    void notifyParameterState (int index, unsigned state);
    /** The MIDI-learn state of parameter index reaches its receptors' setLearnState. */
    void notifyLearnState (int index, float state);

    //==============================================================================
    // Registry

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
    /** The broadcast of a value to the index's receptors. */
    virtual void parameterChanged (int index, float value);
    /** Checks (in debug builds) that the caller is on the user-interface thread. */
    void expectUserInterfaceThread() const noexcept;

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
    std::unique_ptr<UserInterfaceThread> ownThread;
    const UserInterfaceThread& userInterfaceThread;
    InstrumentInterface* instrument = nullptr;
    std::multimap<int, AParameterReceptor*> receptors;
};

} // namespace vornix
