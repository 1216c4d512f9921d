#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix {

/** Draws an arrow from (x1, y1) to (x2, y2) with its head in the middle of the line,
    pointing towards (x2, y2): head 8 pixels wide and 10 long, line of the given thickness. */
void drawMorphArrow (juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness);

/**
    The overlay of a morph surface while the mouse button is held: a red arrow from every
    present source to the mouse and a green one from where the press began. It covers its
    owner and lets every mouse event through to it.
*/
class CMorpherArrowsComponent : public juce::Component
{
public:
    static constexpr int sourceCount = 4;

    CMorpherArrowsComponent();
    ~CMorpherArrowsComponent() override;

    /** Becomes a hidden child of owner and follows the morpher's four source positions,
        which must live as long as this overlay. */
    void attach (juce::Component* owner, const juce::Point<float>* positions);

    /** Covers the owner and shows the arrows: bit i of mask set when source i is present. */
    void show (juce::Point<float> point, int mask);
    /** The mouse moved to point. */
    void moveTo (juce::Point<float> point);

    void paint (juce::Graphics& g) override;

private:
    juce::Component* owner = nullptr;
    const juce::Point<float>* positions = nullptr;
    juce::Point<float> start, current;
    int mask = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CMorpherArrowsComponent)
};

} // namespace vornix
