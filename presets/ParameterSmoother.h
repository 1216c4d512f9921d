#pragma once

#include "ControlMapHandler.h"

#include <map>

namespace vornix {

class ControlMap;

/**
    The values that control maps drive, gliding from their last value toward the target a
    controller set, one step per call. Belongs to one control manager, whose lock guards it;
    setTarget and step run on the audio thread and neither allocates.

    Only parameters 0 .. parameterCount - 1 get entries: rows of a map file that name
    anything else are kept in the map but never reach the plug-in.
*/
class ParameterSmoother
{
public:
    /** The instrument's parameters, indexes 0 to 264. */
    static constexpr int parameterCount = 265;

    /** Step factor for gaps above 0.05: 1 - e^(-1000/44100). */
    static const float fastCoefficient;
    /** Step factor for gaps of 0.05 or less: 1 - e^(-125/44100). */
    static const float slowCoefficient;

    struct Value
    {
        bool active = false;
        float target = 0.0f;
        float current = 0.0f;
    };

    /** Sets the parameter's target and lets it move; nothing when it has no entry. */
    void setTarget (int parameter, float value) noexcept;

    /** Adds an inactive entry at 0 unless one exists. */
    void addParameter (int parameter);

    void removeParameter (int parameter);

    /** With a map: entries for exactly the parameters of the map's rows, all fresh.
        Without one, nothing changes. */
    void rebuild (const ControlMap* map);

    /** Moves every active entry one step toward its target, in parameter order, and hands
        the new value to the handler. */
    void step (ControlMapHandler* handler) noexcept;

    /** One step from current toward target. */
    static float smoothStep (float target, float current) noexcept;

    /** The parameter's entry, or null. */
    const Value* find (int parameter) const noexcept;

private:
    std::map<int, Value> values;
};

} // namespace vornix
