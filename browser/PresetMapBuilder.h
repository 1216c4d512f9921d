#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace vornix {

class ISoundMapSupport;

/**
    Rebuilds the preset map on a worker thread behind a progress window: describes every
    preset (the instrument loads each one in turn, with the audio silent throughout), places
    them on the map and writes the cache, then renders and writes the background picture.

    A cancel is honoured between presets while they are described, and at the boundaries of
    the later steps, which always run to their end. The worker is never killed: the window
    stays up until it has stopped, so no preset load is cut short and the instrument's
    process counter always comes back down.
*/
class PresetMapBuilder : public juce::ThreadWithProgressWindow
{
public:
    static constexpr int stepCount = 4;

    explicit PresetMapBuilder (ISoundMapSupport& support);
    ~PresetMapBuilder() override;

    /** The status message of a step, 0 to 3; an empty text for any other index. */
    static const char* getStepMessage (int index) noexcept;

    /** Shows the window and starts the worker. onComplete is called on the message thread
        once the worker has stopped, with true when the build ran to its end; it may delete
        this builder, and should, as the window's timer runs while the builder lives. */
    void launch (std::function<void (bool ranToEnd)> onComplete);

    /** The build; the worker's body. */
    void run() override;

    /** Moves the window to step index (progress index * 0.25 and its message); false, and
        nothing shown, once the worker has been asked to stop. */
    bool nextStep (int index);

    /** The status message shown last. */
    juce::String getStatusMessage() const;

private:
    void showStep (int index);
    void timerCallback() override;

    ISoundMapSupport& support;
    std::function<void (bool)> completion;
    juce::CriticalSection statusLock;
    juce::String status;
    bool cancelled = false;
    bool reported = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetMapBuilder)
};

} // namespace vornix
