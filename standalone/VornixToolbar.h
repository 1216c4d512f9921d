#pragma once

#include "KnobMode.h"
#include "Toolbar.h"

#include <memory>

namespace vornix {

/**
    Vornix2's toolbar: the shell's buttons and meter, and a "Knob Mode:" selector right of
    the settings button that tells the plug-in's editor how its knobs follow the mouse. The
    mode is read from the settings when the toolbar is created, and stored as the user
    chooses it, before the save that a quit makes and when the toolbar is deleted.
*/
class VornixToolbar : public standalone::Toolbar
{
public:
    explicit VornixToolbar (standalone::Application* application);

    /** Stores the knob mode in the application's settings. */
    ~VornixToolbar() override;

    void resized() override;

    /** Adds the "Knob Mode:" label and the mode selector. */
    void addCustomItems (juce::Component* parent) override;

    /** Takes the stored knob mode (circular when missing or out of range), sends it to the
        plug-in at once and selects it; the selector announces it once more when the message
        loop runs. */
    void restoreSettings() override;

    /** Stores the knob mode in the application's settings. */
    void storeSettings() override;

    juce::Colour getButtonColour() const override;

    /** A choice in the selector becomes the knob mode and is sent as a command; a mode
        other than the one in use is stored at once. */
    void comboBoxChanged (juce::ComboBox* comboBox) override;

    int getKnobMode() const noexcept                    { return knobMode; }
    juce::Label* getKnobModeLabel() const noexcept      { return label.get(); }
    juce::ComboBox* getKnobModeBox() const noexcept     { return comboBox.get(); }

private:
    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::ComboBox> comboBox;
    int knobMode = knobModes::initial;

    JUCE_DECLARE_NON_COPYABLE (VornixToolbar)
};

} // namespace vornix
