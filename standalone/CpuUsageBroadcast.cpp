/*
 * Passes on the load read at the call; without a manager, listeners keep their last one.
 */
#include "CpuUsageBroadcast.h"

namespace standalone {

void broadcastCpuUsage (const juce::AudioDeviceManager* deviceManager,
                        utilities::listener::Subject<CpuUsageEvent>& subject)
{
    if (deviceManager != nullptr)
        subject.notify (CpuUsageEvent { deviceManager->getCpuUsage() });
}

} // namespace standalone
