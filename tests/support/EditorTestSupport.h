#pragma once

#include "MessagePump.h"
#include "PluginMessageLoop.h"
#include "WaitUntil.h"
#include "vstgui.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <utility>

namespace vornix::test {

/** JUCE inside this test as it runs inside a plug-in whose editor is open: the test's
    thread is JUCE's message thread and runs the waiting messages when asked. */
struct HostThreadMessages
{
    /** Runs JUCE's messages until done holds; false when it never does. */
    bool runUntil (const std::function<bool()>& done)
    {
        return waitUntil (done, [this] { messages.dispatchPending(); });
    }

    /** Runs JUCE's messages until what is queued by now has run (runQueuedMessages): what
        was asked of the message thread (an asynchronous call, a modal result) has been done. */
    bool runQueued()
    {
        return runQueuedMessages ([this] { messages.dispatchPending(); });
    }

    vst2::PluginMessageLoop loop;
    vst2::HostDrivenMessages messages;
};

/** Where a line of text in area of image ends (one past its last column with a pixel for
    which lit answers true), and whether it ends with an ellipsis: three dots, each a short
    run of columns no taller than three pixels, in the last 14 columns. */
inline std::pair<int, bool> textEnd (const juce::Image& image, juce::Rectangle<int> area,
                                     const std::function<bool (juce::Colour)>& lit)
{
    const auto litRows = [&] (int x) {
        int top = area.getBottom(), bottom = area.getY() - 1;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            if (lit (image.getPixelAt (x, y)))
            {
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
        return bottom - top + 1;
    };
    int end = area.getX();
    for (int x = area.getX(); x < area.getRight(); ++x)
        if (litRows (x) > 0)
            end = x + 1;
    // Runs of short columns after the last tall one (a letter's).
    int dots = 0;
    bool inDot = false;
    for (int x = std::max (area.getX(), end - 14); x < end; ++x)
    {
        const int rows = litRows (x);
        if (rows > 3)
            dots = 0;
        else if (rows > 0 && ! inDot)
            ++dots;
        inDot = rows > 0 && rows <= 3;
    }
    return { end, dots == 3 };
}

/** A frame drawn into an image, as its window shows it. */
inline juce::Image renderFrame (CFrame& frame)
{
    CRect size;
    frame.getSize (&size);
    juce::Image image (juce::Image::RGB, size.width(), size.height(), true);
    juce::Graphics g (image);
    CDrawContext context (&frame, g, CRect (0, 0, size.width(), size.height()));
    frame.drawFrame (&context, size);
    return image;
}

/** An image of a picture of the editor's resources, as its PNG has it. */
inline juce::Image decodedPicture (const BitmapResource& resource)
{
    return juce::ImageFileFormat::loadFrom (resource.data, resource.size);
}

/** Records what a control reports. */
struct RecordingListener final : CControlListener
{
    void valueChanged (CControl* control) override
    {
        controls.push_back (control);
        values.push_back (control->getValue());
    }

    std::vector<CControl*> controls;
    std::vector<float> values;
};

} // namespace vornix::test
