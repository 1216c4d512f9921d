/*
 * Holds what a plug-in posts until the host side collects it. Packets and requests sit in two
 * containers under one mutex, and each Take call empties its container in the same locked step, so
 * an entry is handed out once. For packets the latest one per field wins, while requests are all
 * kept in order.
 */
#include "HostController.h"

#include <utility>

namespace vornix::aaxhost {

std::map<AAX_CFieldIndex, std::vector<char>> HostController::TakePackets()
{
    std::lock_guard<std::mutex> lock (mutex);
    return std::exchange (packets, {});
}

std::vector<HostController::Request> HostController::TakeRequests()
{
    std::lock_guard<std::mutex> lock (mutex);
    return std::exchange (requests, {});
}

AAX_Result HostController::GetSampleRate (AAX_CSampleRate* rate) const
{
    if (rate == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    *rate = sampleRate;
    return AAX_SUCCESS;
}

AAX_Result HostController::PostPacket (AAX_CFieldIndex field, const void* data, uint32_t size)
{
    if (data == nullptr && size > 0)
        return AAX_ERROR_NULL_OBJECT;

    const auto* bytes = static_cast<const char*> (data);
    std::lock_guard<std::mutex> lock (mutex);
    // Replaces a packet for this field that was not taken yet. A null pointer gets here only with
    // size 0 and stores an empty packet.
    packets[field].assign (bytes, bytes + size);
    return AAX_SUCCESS;
}

AAX_Result HostController::Post (Request request)
{
    // The callers turn a null ID into an empty string, so this one test refuses both.
    if (request.parameter.empty())
        return AAX_ERROR_INVALID_PARAMETER_ID;

    std::lock_guard<std::mutex> lock (mutex);
    requests.push_back (std::move (request));
    return AAX_SUCCESS;
}

AAX_Result HostController::PostSetValueRequest (AAX_CParamID parameter, double value)
{
    return Post ({ Request::SetValue, parameter != nullptr ? parameter : "", value });
}

AAX_Result HostController::PostTouchRequest (AAX_CParamID parameter)
{
    return Post ({ Request::Touch, parameter != nullptr ? parameter : "" });
}

AAX_Result HostController::PostReleaseRequest (AAX_CParamID parameter)
{
    return Post ({ Request::Release, parameter != nullptr ? parameter : "" });
}

} // namespace vornix::aaxhost
