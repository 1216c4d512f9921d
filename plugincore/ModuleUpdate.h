#pragma once

namespace vornix {

class ParameterModel;

/** Re-sends the setting of the module that a parameter index (0..264) belongs to. */
struct ModuleUpdate
{
    static void run (ParameterModel& model, int index) noexcept;
};

} // namespace vornix
