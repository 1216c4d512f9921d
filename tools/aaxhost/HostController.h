#pragma once

#include <AAX_IAutomationDelegate.h>
#include <AAX_IController.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace vornix::aaxhost {

/**
    The host's side of one instance: its sample rate, the packets posted for its data-in
    ports, and its automation, which queues the plug-in's requests until the host delivers
    them (as a host's automation does on its own thread). Calls may come from any thread.
*/
class HostController : public AAX_IController, public AAX_IAutomationDelegate
{
public:
    /** A request of the plug-in to the host's automation. */
    struct Request
    {
        enum Kind { SetValue, Touch, Release } kind;
        std::string parameter;
        double value = 0.0;
    };

    void SetSampleRate (AAX_CSampleRate rate) noexcept { sampleRate = rate; }

    /** Takes the packets posted since the last call, by field. */
    std::map<AAX_CFieldIndex, std::vector<char>> TakePackets();

    /** Takes the requests posted since the last call, in order. */
    std::vector<Request> TakeRequests();

    AAX_Result GetSampleRate (AAX_CSampleRate* rate) const override;
    AAX_Result PostPacket (AAX_CFieldIndex field, const void* data, uint32_t size) override;
    AAX_Result PostSetValueRequest (AAX_CParamID parameter, double value) override;
    AAX_Result PostTouchRequest (AAX_CParamID parameter) override;
    AAX_Result PostReleaseRequest (AAX_CParamID parameter) override;

private:
    AAX_Result Post (Request request);

    AAX_CSampleRate sampleRate = 44100.0f;
    mutable std::mutex mutex;
    std::map<AAX_CFieldIndex, std::vector<char>> packets;
    std::vector<Request> requests;
};

} // namespace vornix::aaxhost
