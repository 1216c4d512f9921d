#pragma once

#include "PluginMessageLoop.h"
#include "vstgui.h"

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <thread>

namespace vornix::test {

/** JUCE inside this test as it runs inside a plug-in whose editor is open: the test's
    thread is JUCE's message thread and runs the waiting messages when asked. */
struct HostThreadMessages
{
    /** Runs JUCE's messages for about the given time. */
    void runFor (int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
        do
        {
            messages.dispatchPending();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        } while (std::chrono::steady_clock::now() < end);
    }

    vst2::PluginMessageLoop loop;
    vst2::HostDrivenMessages messages;
};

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
