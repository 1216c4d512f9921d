#include "PresetMapBuilder.h"

#include "CMDSScalerEngine.h"
#include "PresetMapTable.h"
#include "SoundMapSupport.h"
#include "WholeBox.h"

namespace vornix {

namespace {

constexpr const char* stepMessages[PresetMapBuilder::stepCount] = {
    "Analysing all presets (1-2 min.)...",
    "Placing presets on map (~10 min.)...",
    "Computing map background (~5 min.)...",
    "Completed !",
};

/** Waiting for ever: a worker killed in the middle of a preset load would leave the
    instrument half loaded and its audio silent. */
constexpr int neverKill = -1;

} // namespace

PresetMapBuilder::PresetMapBuilder (ISoundMapSupport& s)
    : juce::ThreadWithProgressWindow ("busy...", true, true, neverKill),
      support (s)
{
    // Its progress bar came after the look and feel made the box whole.
    os::keepWholeOnDesktop (*getAlertWindow());
}

PresetMapBuilder::~PresetMapBuilder()
{
    // The worker runs this object's own code: it stops, at its next check, while the object
    // is still whole, not in the base class's destructor.
    stopThread (neverKill);
}

const char* PresetMapBuilder::getStepMessage (int index) noexcept
{
    return index >= 0 && index < stepCount ? stepMessages[index] : "";
}

void PresetMapBuilder::launch (std::function<void (bool)> onComplete)
{
    completion = std::move (onComplete);
    cancelled = false;
    reported = false;
    launchThread (juce::Thread::Priority::normal);
}

void PresetMapBuilder::run()
{
    // Nothing may escape the worker: an exception here would end the host's process.
    try
    {
        CMDSScalerEngine scaler;
        PresetMapTable table;
        std::vector<FeatureVector> features;
        std::vector<MapPoint> points;

        if (threadShouldExit())
            return;

        showStep (0);
        table.buildFeatureVectors (support, features, [this] { return threadShouldExit(); });

        if (nextStep (1))
        {
            scaler.scale (points, features);
            table.insertCoordinates (support, points);

            if (nextStep (2))
            {
                table.saveBackgroundImage (support);
                nextStep (3);
            }
        }
    }
    catch (...)
    {
    }
}

bool PresetMapBuilder::nextStep (int index)
{
    if (threadShouldExit())
        return false;

    showStep (index);
    return true;
}

void PresetMapBuilder::showStep (int index)
{
    setProgress (index * 0.25);
    const juce::ScopedLock lock (statusLock);
    status = getStepMessage (index);
}

juce::String PresetMapBuilder::getStatusMessage() const
{
    const juce::ScopedLock lock (statusLock);
    return status;
}

void PresetMapBuilder::timerCallback()
{
    // This replaces the base class's own poll, which after a cancel would block the
    // message thread waiting for the worker, and kill it after a time-out. The base's
    // timer cannot be stopped from here: it ticks on, idle, until the builder is deleted.
    if (reported)
        return;

    auto* window = getAlertWindow();

    if (isThreadRunning())
    {
        if (window->isCurrentlyModal (false))
        {
            window->setMessage (getStatusMessage());
            return;
        }

        // Cancelled: the window stays until the worker reaches its next check.
        cancelled = true;
        signalThreadShouldExit();
        return;
    }

    reported = true;
    window->exitModalState (1);
    window->setVisible (false);

    auto done = std::move (completion);
    const bool ranToEnd = ! cancelled && ! threadShouldExit();

    if (done)
        done (ranToEnd);
}

} // namespace vornix
