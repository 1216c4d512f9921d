#include "ExpectedFrame.h"

#include "DemoEditor.h"
#include "EditorTestSupport.h"

namespace vornix::test {

juce::Image expectedDemoFrame()
{
    HostThreadMessages juce;
    DemoEditor demo (nullptr);
    demo.open (nullptr);
    juce::Image image = renderFrame (*demo.getFrame());
    demo.close();
    return image;
}

} // namespace vornix::test
