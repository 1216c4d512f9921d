#pragma once

#include <juce_events/juce_events.h>

namespace standalone {

/**
    Runs the application's messages and window events until it asks to quit.

    JUCE runs a window's events when its connection to the X server turns readable. But any
    call that waits for the server's answer (JUCE's own check of which window is active, run
    by a timer, asks whether each window is minimised) reads whatever arrived meanwhile into
    Xlib's queue with the answer and leaves the connection with nothing to read: a key typed
    or a click made at that moment would then wait, unseen, until some later event happened
    to arrive, and a box answered by Return would stay open with nothing else to come. So
    after every message and event it runs, this loop runs the window events that Xlib holds
    already read, then waits for the next.

    Returns once a quit was posted (JUCEApplicationBase::quit); what was queued before the
    quit has not run yet. Message thread only.
*/
void runMessagesUntilQuit();

/**
    The program's main: makes the application with `create` and runs it as JUCE's own main
    does (JUCE initialised, the application initialised, its messages run until it quits, then
    shut down), with its messages run by runMessagesUntilQuit. Returns the program's exit
    status.
*/
int runApplication (juce::JUCEApplicationBase::CreateInstanceFunction create, int argc, char* argv[]);

} // namespace standalone
