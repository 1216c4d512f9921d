#pragma once

#include <memory>

namespace vst2 {

/**
    JUCE inside the plug-in. The plug-in carries its own copy of JUCE, whose timers,
    asynchronous calls and windows need a message loop that a VST 2 host knows nothing of.
    On Linux the plug-in runs it the way JUCE's own VST 2 wrapper does:

    - every instance holds a PluginMessageLoop, which keeps JUCE's user-interface layer
      initialised and, while no editor is open, runs JUCE's messages on a message thread of
      the plug-in's own (one for the process, started by the first holder);
    - while an editor is open it holds a HostDrivenMessages: the message thread is stopped
      and the host's user-interface thread, which opens, idles and closes the editor, is
      JUCE's message thread, running the waiting messages at each idle call.

    The last HostDrivenMessages to go starts the message thread again. Whichever thread runs
    JUCE, an XErrorFilter on JUCE's connection to the X server keeps the errors of the
    plug-in's windows from ending the host.
*/
class PluginMessageLoop
{
public:
    PluginMessageLoop();
    ~PluginMessageLoop();

    PluginMessageLoop (const PluginMessageLoop&) = delete;
    PluginMessageLoop& operator= (const PluginMessageLoop&) = delete;

private:
    struct Holder;
    std::unique_ptr<Holder> holder;
};

/** Makes the calling thread (the host's user-interface thread) JUCE's message thread while
    it exists, with the plug-in's message thread stopped. */
class HostDrivenMessages
{
public:
    HostDrivenMessages();
    ~HostDrivenMessages();

    HostDrivenMessages (const HostDrivenMessages&) = delete;
    HostDrivenMessages& operator= (const HostDrivenMessages&) = delete;

    /** Runs every JUCE message that is waiting: timers, asynchronous calls, window events
        and repaints. */
    void dispatchPending();

private:
    struct Holder;
    std::unique_ptr<Holder> holder;
};

} // namespace vst2
