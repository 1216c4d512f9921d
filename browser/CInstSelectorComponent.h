#pragma once

#include "PresetMapButton.h"
#include "PresetTypeMask.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace vornix {

/**
    The browser's sound-type filter: one toggle per type with the type's map symbol beside
    it, and one place that offers "none" while any type may be shown and "all" after none.
    Shift with a click shows that type alone. Every change is broadcast (asynchronously); the
    listener reads the mask.
*/
class CInstSelectorComponent : public juce::Component,
                               public juce::ChangeBroadcaster,
                               public juce::Button::Listener
{
public:
    static constexpr int typeCount = 12;

    CInstSelectorComponent();
    ~CInstSelectorComponent() override;

    /** Bit t set: type t shown; all types are 4095. */
    int getTypeMask() const noexcept { return typeMask; }

    /** Sets each type's toggle from its bit, without notifications. */
    void setTypeToggles (int mask);

    /** A click on type t's toggle, which is now on or off: alone with Shift held, else that
        type's bit follows the toggle; then broadcasts. */
    void toggleType (int type, bool on);

    juce::ImageButton& getAllButton() noexcept { return allButton; }
    juce::ImageButton& getNoneButton() noexcept { return noneButton; }
    juce::ToggleButton& getTypeButton (int type) noexcept { return *typeButtons[(size_t) type]; }
    PresetMapButton& getTypeIcon (int type) noexcept { return *typeIcons[(size_t) type]; }

    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    int typeMask = allPresetTypes;
    juce::ImageButton allButton { "new button" };
    juce::ImageButton noneButton { "new button" };
    std::array<std::unique_ptr<juce::ToggleButton>, typeCount> typeButtons;
    std::array<std::unique_ptr<PresetMapButton>, typeCount> typeIcons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CInstSelectorComponent)
};

} // namespace vornix
