#pragma once

#include "CpuUsageEvent.h"
#include "ListenerFramework.h"

#include <juce_audio_devices/juce_audio_devices.h>

namespace standalone {

/** Tells the subject's listeners the device manager's current audio CPU load (0 while no
    device runs). Does nothing without a device manager. Message thread; the load is read
    while the audio thread updates it, and a stale value only affects the meter. */
void broadcastCpuUsage (const juce::AudioDeviceManager* deviceManager,
                        utilities::listener::Subject<CpuUsageEvent>& subject);

} // namespace standalone
