#pragma once

#include "ObservableViewport.h"

namespace juce {

/**
    An overview of a viewport's content: a thumbnail of the whole viewed component with a red
    rectangle over the part the viewport shows, which the user drags to scroll. The thumbnail
    is rendered again half a second after the last change of size or of viewed component,
    not on every step of a zoom.
*/
class ViewportNavigator : public Component,
                          public ViewportListener,
                          public ComponentListener,
                          public Timer
{
public:
    /** How long after the last change the thumbnail is rendered again. */
    static constexpr int thumbnailDelayMs = 500;
    /** The largest side the thumbnail is rendered at: it is shown 128 pixels wide, and a map
        zoomed to 5 would take a second and 100 MB to render at its own size. */
    static constexpr int largestThumbnailSide = 1024;

    explicit ViewportNavigator (ObservableViewport* viewport = nullptr);
    ~ViewportNavigator() override;

    /** Follows viewport (none for none), as its listener. */
    void setViewport (ObservableViewport* viewport);
    ObservableViewport* getViewport() const noexcept { return viewport; }

    /** The visible area as fractions of the viewed component's width and height. */
    Rectangle<float> getViewRect() const noexcept { return { viewX, viewY, viewWidth, viewHeight }; }
    const Image& getThumbnail() const noexcept { return thumbnail; }

    /** Snapshots the whole viewed component, at its own size up to largestThumbnailSide. */
    void renderThumbnail();
    /** Reads the viewport's visible area. */
    void updateViewRect();

    void mouseMove (const MouseEvent& event) override;
    void mouseDown (const MouseEvent& event) override;
    void mouseDrag (const MouseEvent& event) override;
    void mouseUp (const MouseEvent& event) override;
    void paint (Graphics& g) override;
    void resized() override;

    void viewedComponentChanged (ObservableViewport* viewport, Component* newComponent) override;
    void visibleAreaChanged (ObservableViewport* viewport, int x, int y, int width, int height) override;
    void componentMovedOrResized (Component& component, bool wasMoved, bool wasResized) override;
    void timerCallback() override;

private:
    bool isInViewRect (Point<float> point) const noexcept;
    void updateCursor (Point<float> point);
    void detach();
    /** Listens to the viewport's viewed component, and to no other. */
    void followViewedComponent();

    ObservableViewport* viewport = nullptr;
    /** The viewed component it listens to; it may go before the navigator. */
    Component::SafePointer<Component> viewedComponent;
    Image thumbnail;
    float viewX = 0.0f, viewY = 0.0f, viewWidth = 0.0f, viewHeight = 0.0f;
    float dragOriginX = -1.0f, dragOriginY = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewportNavigator)
};

} // namespace juce
