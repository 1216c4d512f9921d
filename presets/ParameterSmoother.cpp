/*
 * Turns jumps of a controller into exponential glides, held in one ordered map. An entry must
 * exist, through rebuild or addParameter, before setTarget can wake it; repeated step calls then
 * move it until it lands and goes idle.
 */
#include "ParameterSmoother.h"

#include "ControlMap.h"

#include <cmath>

namespace vornix {

const float ParameterSmoother::fastCoefficient = (float) (1.0 - std::exp (-1000.0 / 44100.0));
const float ParameterSmoother::slowCoefficient = (float) (1.0 - std::exp (-125.0 / 44100.0));

namespace {

bool isInstrumentParameter (int parameter) noexcept
{
    return parameter >= 0 && parameter < ParameterSmoother::parameterCount;
}

} // namespace

void ParameterSmoother::setTarget (int parameter, float value) noexcept
{
    // A lookup that never inserts: operator[] would allocate and admit unchecked indexes.
    auto it = values.find (parameter);

    if (it != values.end())
    {
        it->second.target = value;
        it->second.active = true;
    }
}

void ParameterSmoother::addParameter (int parameter)
{
    if (isInstrumentParameter (parameter))
        values.try_emplace (parameter);
}

void ParameterSmoother::removeParameter (int parameter)
{
    values.erase (parameter);
}

void ParameterSmoother::rebuild (const ControlMap* map)
{
    if (map == nullptr)
        return;

    // Running glides are dropped too, so each parameter's next glide starts from 0.
    values.clear();

    for (int parameter : map->getAssignedParameters())
        addParameter (parameter);
}

float ParameterSmoother::smoothStep (float target, float current) noexcept
{
    const float d = target - current;
    // A gap of 1 shrinks about 2.2% per step down to 0.05, then about 0.28% per step.
    const float c = std::abs (d) > 0.05f ? fastCoefficient : slowCoefficient;
    return current + c * d;
}

void ParameterSmoother::step (ControlMapHandler* handler) noexcept
{
    for (auto& [parameter, v] : values)
    {
        if (! v.active)
            continue;

        const float next = smoothStep (v.target, v.current);

        // A remainder below 0.005 snaps to the target, which the handler still receives once
        // before the entry goes idle.
        if (std::abs (next - v.target) >= 0.005f)
        {
            v.current = next;
        }
        else
        {
            v.current = v.target;
            v.active = false;
        }

        if (handler != nullptr)
            handler->setParameter (parameter, v.current);
    }
}

const ParameterSmoother::Value* ParameterSmoother::find (int parameter) const noexcept
{
    // The pointer holds until the entry is removed or rebuild clears the map.
    auto it = values.find (parameter);
    return it != values.end() ? &it->second : nullptr;
}

} // namespace vornix
