#pragma once

#include "CReferenceCounter.h"

#include <memory>

class CFrame;

/**
    Shows the tooltip of the view under the mouse (its kCViewTooltipAttribute) once the
    mouse has rested on it for the delay, inside the frame's window.
*/
class CTooltipSupport : public CReferenceCounter
{
public:
    explicit CTooltipSupport (CFrame* frame, int delayMilliseconds = 1000);
    ~CTooltipSupport() override;

private:
    struct Window;
    std::unique_ptr<Window> window;
};
