/*
 * Carries a mouse gesture from pixel positions to instrument parameters. computeWeights turns the
 * mouse position into weights and has the engine fill resultBlock, from which applyResult sends
 * the whole program on a press and applyContinuous sends single values on a drag. The surface must
 * call init first and fill sources, positions and sourceBlocks before startMorph. Apart from the
 * mixing, the gesture's two end points are kept for the line drawn after release.
 */
#include "CMorpherUtil.h"

#include "BrowserPictures.h"
#include "SoundMapSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vornix {

namespace {

/** Four arrowheads pointing from the centre to the corners, hot spot in the middle. */
juce::MouseCursor makeMorphCursor()
{
    const auto picture = getBrowserPicture ("browser-morph-cursor");
    return picture.isValid() ? juce::MouseCursor (picture, 8, 8) : juce::MouseCursor (juce::MouseCursor::CrosshairCursor);
}

void clearNames (ProgramBlock& block) noexcept
{
    std::memset (block.name, 0, sizeof (block.name));
    std::memset (block.path, 0, sizeof (block.path));
}

} // namespace

CMorpherUtil::CMorpherUtil() = default;

CMorpherUtil::~CMorpherUtil() = default;

// Empties every source, so a surface fills its slots only after this call. The overlay receives
// the address of positions, so later changes to the places reach it without another call.
void CMorpherUtil::init (juce::Component* newOwner, ISoundMapSupport* newSupport)
{
    owner = newOwner;
    support = newSupport;
    engine.setSoundMapSupport (support);

    arrows = std::make_unique<CMorpherArrowsComponent>();
    arrows->attach (owner, positions);

    for (int i = 0; i < sourceCount; ++i)
    {
        sources[i] = nullptr;

        if (support != nullptr)
            support->getDefaultProgram (sourceBlocks[i]);

        // An empty source carries no control map and no names, whatever the default program holds.
        sourceBlocks[i].controlMapId = 0;
        clearNames (sourceBlocks[i]);
    }

    clearNames (resultBlock);

    if (owner != nullptr)
        owner->setMouseCursor (makeMorphCursor());
}

// With two sources at distances 100 and 300 the weights are 0.01 and 0.0033, which gives them
// shares of 75 and 25 percent. The weights are not normalised here; the engine divides by their
// sum.
bool CMorpherUtil::computeWeights (float x, float y)
{
    int first = -1;

    for (int i = 0; i < sourceCount; ++i)
    {
        weights[i] = 0.0f;

        if (sources[i] == nullptr)
            continue;

        const float distance = std::hypot (x - positions[i].x, y - positions[i].y);
        // The lower bound avoids a division by zero when the mouse is exactly on a source. Its
        // weight is then about 1000000, so it outweighs the others while the total stays finite.
        weights[i] = 1.0f / std::max (distance, 0.000001f);

        if (first < 0)
            first = i;
    }

    if (first < 0)
        return false;

    // What is not mixed (selection, curves, names, control map) comes from the first source.
    resultBlock = sourceBlocks[first];
    engine.morph (resultBlock, sourceBlocks, weights, sourceCount);
    return true;
}

void CMorpherUtil::applyResult()
{
    if (support == nullptr)
        return;

    // Held until the function returns, so the lock covers the whole program change.
    const ScopedProcessLock silence (support->getProcessLock());
    support->setCurrentProgram (resultBlock);
}

// Parameters that are not continuous keep what the press applied, even when the drag has changed
// them in resultBlock.
void CMorpherUtil::applyContinuous()
{
    if (support == nullptr)
        return;

    for (int n = support->nextParameter (-1); n >= 0; n = support->nextParameter (n))
        if (support->isParameterContinuous (n))
            support->setCurrentParameterValue (n, support->getParameterValue (n, resultBlock));
}

// The gesture starts even when no source is present: nothing is applied then, but the points are
// still tracked for the line.
void CMorpherUtil::startMorph (const juce::MouseEvent& event)
{
    active = true;
    showLine = false;

    if (computeWeights (event.position.x, event.position.y))
        applyResult();

    if (arrows != nullptr)
        arrows->show (event.position, presentMask());

    start = current = fractionOfOwner (event.position);
}

void CMorpherUtil::dragMorph (const juce::MouseEvent& event)
{
    // A drag without a startMorph before it must not write to the instrument.
    if (! active)
        return;

    if (computeWeights (event.position.x, event.position.y))
        applyContinuous();

    if (arrows != nullptr)
        arrows->moveTo (event.position);

    current = fractionOfOwner (event.position);
}

// Leaves current where the last drag put it, so the line ends there.
void CMorpherUtil::endMorph()
{
    if (arrows != nullptr)
        arrows->setVisible (false);

    active = false;
    showLine = true;
}

void CMorpherUtil::paintMorphLine (juce::Graphics& g)
{
    if (! showLine || owner == nullptr)
        return;

    const juce::Graphics::ScopedSaveState state (g);
    const auto w = (float) owner->getWidth();
    const auto h = (float) owner->getHeight();
    g.setColour (juce::Colours::cyan);
    drawMorphArrow (g, w * start.x, h * start.y, w * current.x, h * current.y, 3.0f);
}

juce::Point<float> CMorpherUtil::fractionOfOwner (juce::Point<float> point) const noexcept
{
    // Fractions, so that the line scales with the surface when it is zoomed.
    if (owner == nullptr || owner->getWidth() <= 0 || owner->getHeight() <= 0)
        return {};

    return { point.x / (float) owner->getWidth(), point.y / (float) owner->getHeight() };
}

// Sources 1 and 3 present give 2 + 8 = 10, the bit order that the overlay's paint tests.
int CMorpherUtil::presentMask() const noexcept
{
    int mask = 0;

    for (int i = 0; i < sourceCount; ++i)
        if (sources[i] != nullptr)
            mask |= 1 << i;

    return mask;
}

} // namespace vornix
