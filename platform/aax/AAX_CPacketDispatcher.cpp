/*
 * Posts changed parameter values to the host as packets. Each registration ties a parameter to a
 * field and carries an atomic mark: SetDirty raises it and Dispatch takes it down and sends the
 * value.
 */
#include "AAX_CPacketDispatcher.h"

#include "AAX_CParameterManager.h"
#include "AAX_IController.h"

#include <cstdint>

void AAX_CPacketDispatcher::Initialize (AAX_IController* hostController, const AAX_CParameterManager* parameters)
{
    controller = hostController;
    manager = parameters;
}

// The parameter must already be in the manager. Registering it again with another field sends its
// value to both.
AAX_Result AAX_CPacketDispatcher::RegisterPacket (AAX_CParamID parameter, AAX_CFieldIndex field)
{
    if (parameter == nullptr || manager == nullptr || manager->GetParameterByID (parameter) == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;

    // Held by pointer because an atomic member cannot be moved when the vector grows.
    auto registration = std::make_unique<Registration>();
    registration->parameter = parameter;
    registration->field = field;
    registrations.push_back (std::move (registration));
    return AAX_SUCCESS;
}

void AAX_CPacketDispatcher::SetDirty (AAX_CParamID parameter)
{
    if (parameter == nullptr)
        return;

    for (auto& registration : registrations)
        if (registration->parameter == parameter)
            registration->dirty.store (true, std::memory_order_release);
}

void AAX_CPacketDispatcher::SetAllDirty()
{
    for (auto& registration : registrations)
        registration->dirty.store (true, std::memory_order_release);
}

AAX_Result AAX_CPacketDispatcher::Dispatch()
{
    if (controller == nullptr || manager == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    AAX_Result result = AAX_SUCCESS;

    for (auto& registration : registrations)
    {
        // Clears the mark before reading the value, so a change made meanwhile marks it again for
        // the next call. The acquire pairs with the release in SetDirty and makes the value stored
        // before the mark visible.
        if (! registration->dirty.exchange (false, std::memory_order_acq_rel))
            continue;

        const AAX_IParameter* parameter = manager->GetParameterByID (registration->parameter.c_str());
        uint64_t packet = 0;
        const uint32_t size = parameter != nullptr ? parameter->GetPacket (&packet, sizeof (packet)) : 0;

        if (size > 0)
        {
            // A failed post does not stop the others; the last error is returned.
            const AAX_Result posted = controller->PostPacket (registration->field, &packet, size);
            if (posted != AAX_SUCCESS)
                result = posted;
        }
    }

    return result;
}
