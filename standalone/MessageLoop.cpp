#include "MessageLoop.h"

#include "QueuedWindowEvents.h"

#include <memory>

namespace juce {
// JUCE's Linux message queue (juce_linux_Messaging.cpp): runs what is waiting, or waits for
// the next message or event and runs it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
// The command line as JUCE's own main keeps it, for the application's parameters and the
// file of the program as invoked (juce_linux_Files.cpp).
extern int juce_argc;
extern const char* const* juce_argv;
} // namespace juce

namespace standalone {

void runMessagesUntilQuit()
{
    auto* messages = juce::MessageManager::getInstance();

    while (! messages->hasStopMessageBeenSent())
    {
        JUCE_TRY
        {
            if (! vornix::os::dispatchQueuedWindowEvents())
                juce::dispatchNextMessageOnSystemQueue (false);
        }
        JUCE_CATCH_EXCEPTION
    }
}

int runApplication (juce::JUCEApplicationBase::CreateInstanceFunction create, int argc, char* argv[])
{
    juce::juce_argc = argc;
    juce::juce_argv = argv;
    // JUCE sets itself up as an application's (its X error handlers, Ctrl+C) once it knows
    // it runs one.
    juce::JUCEApplicationBase::createInstance = create;

    const juce::ScopedJuceInitialiser_GUI libraryInitialiser;
    const std::unique_ptr<juce::JUCEApplicationBase> application (create());

    if (! application->initialiseApp())
        return application->shutdownApp();

    runMessagesUntilQuit();
    // What was queued before the quit runs, the quit itself last, as JUCE runs it.
    juce::MessageManager::getInstance()->runDispatchLoop();
    return application->shutdownApp();
}

} // namespace standalone
