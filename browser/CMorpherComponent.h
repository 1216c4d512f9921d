#pragma once

#include "CMorpherUtil.h"
#include "PresetMapButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace vornix {

class ISoundMapSupport;
struct PresetMapEntry;

/**
    The morph pad: the four snapshots at its North, East, South and West edges, each with its
    name and a button of its type that recalls it, and the pad between them on which a press
    and a drag mix them. A snapshot keeps the program as it was when it was taken.
*/
class CMorpherComponent : public juce::Component,
                          public CMorpherUtil,
                          public juce::ActionBroadcaster,
                          public juce::Button::Listener
{
public:
    static constexpr int padSize = 512;

    explicit CMorpherComponent (ISoundMapSupport* support);
    ~CMorpherComponent() override;

    /** Makes entry source slot (0 North, 1 East, 2 South, 3 West) with the instrument's
        current program, and shows its name and its type's button. */
    void setSnapshot (const PresetMapEntry* entry, int slot);

    const PresetMapEntry* getSource (int slot) const noexcept { return sources[slot]; }
    juce::Point<float> getSourcePosition (int slot) const noexcept { return positions[slot]; }
    const ProgramBlock& getSourceBlock (int slot) const noexcept { return sourceBlocks[slot]; }
    juce::Label& getLabel (int slot) noexcept { return *labels[(size_t) slot]; }
    PresetMapButton& getCornerButton (int slot) noexcept { return *cornerButtons[(size_t) slot]; }

    void buttonClicked (juce::Button* button) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    ISoundMapSupport* support;
    std::array<std::unique_ptr<juce::Label>, sourceCount> labels;
    std::array<std::unique_ptr<PresetMapButton>, sourceCount> cornerButtons;
    juce::Image background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMorpherComponent)
};

} // namespace vornix
