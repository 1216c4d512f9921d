/*
 * Passes the viewport's two callbacks on to one listener, and does nothing while none is set. Only
 * a raw pointer is kept, so a listener must be unset before it is destroyed.
 */
#include "ObservableViewport.h"

namespace juce {

ObservableViewport::ObservableViewport (const String& name) : Viewport (name)
{
}

ObservableViewport::~ObservableViewport() = default;

void ObservableViewport::visibleAreaChanged (const Rectangle<int>& area)
{
    if (listener != nullptr)
        listener->visibleAreaChanged (this, area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

void ObservableViewport::viewedComponentChanged (Component* newComponent)
{
    if (listener != nullptr)
        listener->viewedComponentChanged (this, newComponent);
}

} // namespace juce
