#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The navigator's classes are general viewport helpers and live beside the viewport they
// extend, in the toolkit's namespace.
namespace juce {

class ObservableViewport;

/** Told when an ObservableViewport scrolls or shows another component. */
class ViewportListener
{
public:
    virtual ~ViewportListener() = default;

    virtual void viewedComponentChanged (ObservableViewport* viewport, Component* newComponent)
    {
        ignoreUnused (viewport, newComponent);
    }

    /** The visible area, in the viewed component's pixels. */
    virtual void visibleAreaChanged (ObservableViewport* viewport, int x, int y, int width, int height)
    {
        ignoreUnused (viewport, x, y, width, height);
    }
};

/** A viewport that reports its scrolling and its viewed component to one listener. */
class ObservableViewport : public Viewport
{
public:
    explicit ObservableViewport (const String& name = {});
    ~ObservableViewport() override;

    /** The one listener (not owned); null for none. */
    void setListener (ViewportListener* newListener) noexcept { listener = newListener; }
    ViewportListener* getListener() const noexcept { return listener; }

    void visibleAreaChanged (const Rectangle<int>& newVisibleArea) override;
    void viewedComponentChanged (Component* newComponent) override;

private:
    ViewportListener* listener = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ObservableViewport)
};

} // namespace juce
