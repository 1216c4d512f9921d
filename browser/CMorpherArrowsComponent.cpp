/*
 * Draws arrows with the head at mid-line and keeps the overlay that shows them during a press.
 * attach ties the overlay to its owner, show sizes it and fixes the start point, moveTo shifts
 * only the far end, and paint reads the source positions afresh through the stored pointer.
 */
#include "CMorpherArrowsComponent.h"

namespace vornix {

void drawMorphArrow (juce::Graphics& g, float x1, float y1, float x2, float y2, float thickness)
{
    // A line from x 0 to 100 has its arrow tip at 50 and its second piece from 49 to 100.
    g.drawArrow ({ x1, y1, (x1 + x2) * 0.5f, (y1 + y2) * 0.5f }, thickness, 8.0f, 10.0f);
    // From just before the middle, so that no gap shows under the arrowhead's tip.
    g.drawLine (x1 + (x2 - x1) * 0.49f, y1 + (y2 - y1) * 0.49f, x2, y2, thickness);
}

CMorpherArrowsComponent::CMorpherArrowsComponent()
{
    setInterceptsMouseClicks (false, false);
}

CMorpherArrowsComponent::~CMorpherArrowsComponent() = default;

void CMorpherArrowsComponent::attach (juce::Component* newOwner, const juce::Point<float>* newPositions)
{
    owner = newOwner;
    positions = newPositions;
    setVisible (false);

    if (owner != nullptr)
        owner->addChildComponent (this);
}

void CMorpherArrowsComponent::show (juce::Point<float> point, int newMask)
{
    mask = newMask;

    // Taken at each press, so the overlay fits an owner that has changed size since the last one.
    if (owner != nullptr)
        setBounds (0, 0, owner->getWidth(), owner->getHeight());

    start = current = point;
    setVisible (true);
    repaint();
}

void CMorpherArrowsComponent::moveTo (juce::Point<float> point)
{
    current = point;
    repaint();
}

void CMorpherArrowsComponent::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::red);

    if (positions != nullptr)
        for (int i = 0; i < sourceCount; ++i)
            if ((mask & (1 << i)) != 0)
                drawMorphArrow (g, positions[i].x, positions[i].y, current.x, current.y, 1.0f);

    g.setColour (juce::Colours::green);
    drawMorphArrow (g, start.x, start.y, current.x, current.y, 1.0f);
}

} // namespace vornix
