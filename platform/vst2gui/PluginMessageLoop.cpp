#include "PluginMessageLoop.h"

#include "QueuedWindowEvents.h"
#include "XErrorFilter.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce {
// JUCE's Linux message queue (juce_linux_Messaging.cpp), as its plug-in wrappers use it.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vst2 {

namespace {

/** Runs every waiting JUCE message and window event, those that were already read included. */
bool dispatchAllPending()
{
    XErrorFilter::filterJuceDisplay();
    for (bool any = false;; any = true)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
            any = true;
        if (! vornix::os::dispatchQueuedWindowEvents())
            return any;
    }
}

/** The plug-in's own message thread, one for the process while any instance lives. */
class MessageThread final : public juce::Thread
{
public:
    MessageThread() : juce::Thread ("Vornix message thread") { start(); }

    ~MessageThread() override
    {
        juce::MessageManager::getInstance()->stopDispatchLoop();
        stop();
    }

    void start()
    {
        startThread (juce::Thread::Priority::high);
        // The thread owns the message manager before anyone posts to it.
        initialised.wait (10000);
    }

    void stop()
    {
        signalThreadShouldExit();
        stopThread (-1);
    }

    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        juce::XWindowSystem::getInstance();
        XErrorFilter::filterJuceDisplay();
        initialised.signal();

        while (! threadShouldExit())
            if (! dispatchAllPending())
                juce::Thread::sleep (1);
    }

private:
    juce::WaitableEvent initialised;
};

/** While it exists the message thread is stopped and its creator's thread runs JUCE. */
class HostDrivenLoop
{
public:
    HostDrivenLoop()
    {
        messageThread->stop();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    ~HostDrivenLoop() { messageThread->start(); }

    void dispatchPending()
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        dispatchAllPending();
    }

private:
    juce::SharedResourcePointer<MessageThread> messageThread;
};

} // namespace

struct PluginMessageLoop::Holder
{
    juce::ScopedJuceInitialiser_GUI initialiser;
    juce::SharedResourcePointer<MessageThread> messageThread;
};

PluginMessageLoop::PluginMessageLoop() : holder (std::make_unique<Holder>())
{
}

PluginMessageLoop::~PluginMessageLoop() = default;

struct HostDrivenMessages::Holder
{
    juce::SharedResourcePointer<HostDrivenLoop> loop;
};

HostDrivenMessages::HostDrivenMessages() : holder (std::make_unique<Holder>())
{
}

HostDrivenMessages::~HostDrivenMessages() = default;

void HostDrivenMessages::dispatchPending()
{
    holder->loop->dispatchPending();
}

} // namespace vst2
