/*
 * Keeps a JUCE tooltip window on the frame's component for as long as this object lives; with a
 * null frame it makes none.
 */
#include "CTooltipSupport.h"

#include "CFrame.h"
#include "PinnedLookAndFeel.h"

struct CTooltipSupport::Window
{
    Window (CFrame& frame, int delay) : tooltips (&frame.getComponent(), delay) { tooltips.setLookAndFeel (&look.get()); }
    ~Window() { tooltips.setLookAndFeel (nullptr); }

    // Declared before tooltips, so it outlives the window that uses it.
    juce::SharedResourcePointer<vstgui_detail::PinnedLookAndFeel> look;
    juce::TooltipWindow tooltips;
};

CTooltipSupport::CTooltipSupport (CFrame* frame, int delay)
{
    if (frame != nullptr)
        window = std::make_unique<Window> (*frame, delay);
}

CTooltipSupport::~CTooltipSupport() = default;
