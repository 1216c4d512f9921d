#pragma once

#include "AsyncBoxes.h"
#include "vstgui.h"

namespace vornix {

class ControlManager;

/** Told when the MIDI Control Setup window has to go: learning was switched off, a name is
    asked for, or the learn controls are taken down. */
class LearnMenuSupportListener
{
public:
    virtual ~LearnMenuSupportListener() = default;

    virtual void closeLearnWindow() = 0;
};

/**
    The toolbar's MIDI-learn controls: the learn button that switches MIDI learn on and off,
    and the configuration menu that chooses, creates, saves under a new name and deletes
    control-map configurations. Both act on the instance's control manager and the shared
    repository; the toolbar passes their value changes on to valueChanged.

    Questions (a new configuration's name, removing one) and errors are shown in boxes that
    do not wait: their answers arrive later and find nothing once the controls are gone.

    Message thread only (the control manager's locks order it against the audio thread).
*/
class LearnMenuSupport
{
public:
    static constexpr long kLearnButtonTag = 99000;
    static constexpr long kMenuTag = 99001;

    /** The menu's commands, before the configurations' entries. */
    enum MenuEntry
    {
        newConfiguration = 0,
        saveConfigurationAs = 1,
        deleteConfiguration = 2,
        firstConfiguration = 4
    };

    /** listener (the toolbar) outlives this object. */
    explicit LearnMenuSupport (LearnMenuSupportListener* listener);
    ~LearnMenuSupport();

    LearnMenuSupport (const LearnMenuSupport&) = delete;
    LearnMenuSupport& operator= (const LearnMenuSupport&) = delete;

    /** Creates the menu and the learn button, reporting to controlListener, and adds both
        to container. manager outlives the controls. */
    void attach (const CRect& menuRect, const CRect& buttonRect, CControlListener* controlListener, CViewContainer* container,
                 ControlManager& manager);
    /** Closes the learn window and takes both controls out of their container. */
    void detach();

    /** The three commands, a separator, then every configuration in name order, the current
        one ticked. */
    void fillMenu (ControlManager& manager);
    void refreshMenu (ControlManager& manager);
    /** The learn button shows whether MIDI learn is on. */
    void syncLearnButton (ControlManager& manager);

    /** A value change of the learn button or the menu (any other control is ignored). */
    void valueChanged (CControl* control, ControlManager& manager);
    /** The command of the menu's chosen entry. */
    void runMenuCommand (COptionMenu* menu, ControlManager& manager);

    COptionMenu* getMenu() const noexcept { return menu; }
    COnOffButton* getLearnButton() const noexcept { return learnButton; }
    const AsyncBoxes& getBoxes() const noexcept { return boxes; }

private:
    /** Closes the learn window and asks for a configuration's name; named gets any text
        the user accepts, the empty text included. */
    void askConfigurationName (std::function<void (const juce::String&)> named);
    /** Runs a repository command, showing its refusal in an "Error" box, then refills the
        menu. */
    template <typename Command>
    void runAndRefresh (ControlManager& manager, Command&& command);

    COptionMenu* menu = nullptr;
    COnOffButton* learnButton = nullptr;
    CViewContainer* container = nullptr;
    LearnMenuSupportListener* listener;
    AsyncBoxes boxes;
};

} // namespace vornix
