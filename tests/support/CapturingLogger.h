#pragma once

#include <juce_core/juce_core.h>

namespace vornix::test {

/** Collects what the code under test reports through JUCE's logger while it lives. */
struct CapturingLogger : juce::Logger
{
    CapturingLogger() { juce::Logger::setCurrentLogger (this); }
    ~CapturingLogger() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

} // namespace vornix::test
