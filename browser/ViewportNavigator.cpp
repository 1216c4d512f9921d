/*
 * Keeps a view rectangle and a thumbnail in step with a viewport. The rectangle is held as
 * fractions of the viewed component, so painting and hit tests only scale it by the navigator's
 * own size. Scrolls refresh the fractions and repaint at once, while size changes and a new viewed
 * component start a timer whose callback renders the snapshot. A drag moves the viewport and
 * leaves the fractions to updateViewRect. Listener registrations are undone in detach, before
 * another viewport is taken and on destruction.
 */
#include "ViewportNavigator.h"

namespace juce {

ViewportNavigator::ViewportNavigator (ObservableViewport* v)
{
    setOpaque (true);
    setWantsKeyboardFocus (false);
    setViewport (v);
}

ViewportNavigator::~ViewportNavigator()
{
    stopTimer();
    detach();
}

void ViewportNavigator::detach()
{
    // The safe pointer reads null once the component is deleted, so the listener is removed only
    // from a living one.
    if (viewedComponent != nullptr)
        viewedComponent->removeComponentListener (this);

    viewedComponent = nullptr;

    if (viewport != nullptr)
    {
        viewport->removeComponentListener (this);
        viewport->setListener (nullptr);
    }
}

void ViewportNavigator::followViewedComponent()
{
    auto* viewed = viewport != nullptr ? viewport->getViewedComponent() : nullptr;

    if (viewed == viewedComponent.getComponent())
        return;

    if (viewedComponent != nullptr)
        viewedComponent->removeComponentListener (this);

    viewedComponent = viewed;

    if (viewed != nullptr)
        viewed->addComponentListener (this);
}

void ViewportNavigator::setViewport (ObservableViewport* newViewport)
{
    // Read before the assignment below, since it needs the old viewport too: going from none to
    // none, as in construction without a viewport, starts no timer.
    const bool changes = viewport != nullptr || newViewport != nullptr;
    detach();
    viewport = newViewport;

    if (viewport != nullptr)
    {
        followViewedComponent();
        viewport->setListener (this);
        viewport->addComponentListener (this);
        updateViewRect();
    }

    if (changes)
        resized();
}

void ViewportNavigator::renderThumbnail()
{
    auto* viewed = viewport != nullptr ? viewport->getViewedComponent() : nullptr;

    if (viewed == nullptr || getWidth() <= 0 || getHeight() <= 0 || viewed->getWidth() <= 0 || viewed->getHeight() <= 0)
        return;

    // The longer side sets the scale for both axes, which keeps the proportions: 2048 x 1024 gives
    // 0.5 and a 1024 x 512 image. A component of 800 x 600 stays at scale 1, never enlarged.
    const int side = jmax (viewed->getWidth(), viewed->getHeight());
    const float scale = jmin (1.0f, (float) largestThumbnailSide / (float) side);
    thumbnail = viewed->createComponentSnapshot (viewed->getLocalBounds(), false, scale);
}

void ViewportNavigator::updateViewRect()
{
    auto* viewed = viewport != nullptr ? viewport->getViewedComponent() : nullptr;

    // A component without size has no fractions of it.
    if (viewed == nullptr || viewed->getWidth() <= 0 || viewed->getHeight() <= 0)
        return;

    // With a viewed width of 2048, a view from x = 512 that is 1024 wide gives viewX 0.25 and
    // viewWidth 0.5.
    const auto area = viewport->getViewArea();
    const float w = (float) viewed->getWidth();
    const float h = (float) viewed->getHeight();
    viewX = (float) area.getX() / w;
    viewY = (float) area.getY() / h;
    viewWidth = (float) area.getWidth() / w;
    viewHeight = (float) area.getHeight() / h;
}

bool ViewportNavigator::isInViewRect (Point<float> p) const noexcept
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    // Edges count as inside: at 128 pixels wide, viewX 0.25 and viewWidth 0.5 accept x from 32 to
    // 96.
    return w * viewX <= p.x && p.x <= w * viewX + w * viewWidth && h * viewY <= p.y && p.y <= h * viewY + h * viewHeight;
}

void ViewportNavigator::updateCursor (Point<float> p)
{
    setMouseCursor (isInViewRect (p) ? MouseCursor::DraggingHandCursor : MouseCursor::NormalCursor);
}

void ViewportNavigator::mouseMove (const MouseEvent& event)
{
    updateCursor (event.position);
}

void ViewportNavigator::mouseDown (const MouseEvent& event)
{
    if (! event.mods.isLeftButtonDown() || ! isInViewRect (event.position))
        return;

    // An origin of 0 or more marks a drag in progress. A press outside the rectangle leaves it at
    // -1, and mouseDrag then does nothing.
    dragOriginX = viewX;
    dragOriginY = viewY;
    setMouseCursor (MouseCursor::DraggingHandCursor);
}

void ViewportNavigator::mouseDrag (const MouseEvent& event)
{
    auto* viewed = viewport != nullptr ? viewport->getViewedComponent() : nullptr;

    if (! event.mods.isLeftButtonDown() || dragOriginX < 0.0f || viewed == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;

    // The rectangle stops at the edges: first never past the far edge, then never before 0.
    float nx = dragOriginX + (float) event.getDistanceFromDragStartX() / (float) getWidth();
    // The distance counts from the press, not from the last event, so it is added to the stored
    // origin. In a navigator 128 pixels wide, 32 pixels to the right add 0.25 to nx.
    float ny = dragOriginY + (float) event.getDistanceFromDragStartY() / (float) getHeight();
    nx = jmax (0.0f, jmin (nx, 1.0f - viewWidth));
    ny = jmax (0.0f, jmin (ny, 1.0f - viewHeight));
    viewport->setViewPosition ((int) ((float) viewed->getWidth() * nx), (int) ((float) viewed->getHeight() * ny));
}

void ViewportNavigator::mouseUp (const MouseEvent& event)
{
    // Ends the drag: mouseDrag ignores a negative origin until the next press inside the
    // rectangle.
    dragOriginX = dragOriginY = -1.0f;
    updateCursor (event.position);
}

void ViewportNavigator::paint (Graphics& g)
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();

    if (thumbnail.isValid())
        g.drawImage (thumbnail, 0, 0, getWidth(), getHeight(), 0, 0, thumbnail.getWidth(), thumbnail.getHeight());
    else
        g.fillAll (Colours::black);

    if (viewport != nullptr)
    {
        g.setColour (Colours::red.withAlpha (0.55f));
        g.drawRect (Rectangle<float> (w * viewX, h * viewY, w * viewWidth, h * viewHeight), 2.0f);
    }
}

void ViewportNavigator::resized()
{
    // Also called by the listener methods to schedule a thumbnail. Starting a running timer again
    // resets its countdown, so a burst of changes leads to one rendering.
    startTimer (thumbnailDelayMs);
}

void ViewportNavigator::viewedComponentChanged (ObservableViewport*, Component*)
{
    followViewedComponent();
    resized();
}

void ViewportNavigator::visibleAreaChanged (ObservableViewport*, int, int, int, int)
{
    updateViewRect();
    repaint();
}

void ViewportNavigator::componentMovedOrResized (Component& component, bool wasMoved, bool wasResized)
{
    // A zoom resizes the viewed component in steps: the rectangle follows each step, the
    // thumbnail (a snapshot of the whole component) only the last one.
    if (wasResized && viewport != nullptr && &component == viewport->getViewedComponent())
    {
        updateViewRect();
        repaint();
        resized();
        return;
    }

    // A new viewport size changes how much of the content is visible but not the content, so the
    // thumbnail is kept.
    if (wasResized && &component == viewport)
        updateViewRect();

    if (wasMoved || (wasResized && &component == viewport))
        repaint();
}

void ViewportNavigator::timerCallback()
{
    // A JUCE timer repeats until stopped; this makes it fire once per burst of changes.
    stopTimer();
    renderThumbnail();
    updateViewRect();
    repaint();
}

} // namespace juce
