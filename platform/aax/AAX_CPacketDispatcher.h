#pragma once

#include "AAX.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class AAX_IController;
class AAX_CParameterManager;

/**
    Carries parameter values into the algorithm context: each registered parameter has a
    data-in port that receives its real value as a packet of one value. A changed parameter
    marks its packets, and Dispatch posts every marked packet to the host, which puts it in
    the port for the next render call.
*/
class AAX_CPacketDispatcher
{
public:
    void Initialize (AAX_IController* controller, const AAX_CParameterManager* parameters);

    /** Sends the parameter's value to the data-in port at field. */
    AAX_Result RegisterPacket (AAX_CParamID parameter, AAX_CFieldIndex field);

    /** Marks the packets of the parameter for the next Dispatch; safe on any thread. */
    void SetDirty (AAX_CParamID parameter);

    void SetAllDirty();

    /** Posts every marked packet to the host. */
    AAX_Result Dispatch();

private:
    struct Registration
    {
        std::string parameter;
        AAX_CFieldIndex field;
        std::atomic<bool> dirty { true };
    };

    AAX_IController* controller = nullptr;
    const AAX_CParameterManager* manager = nullptr;
    std::vector<std::unique_ptr<Registration>> registrations;
};
