#pragma once

#include "SynthEngine.h"

namespace vornix {

/**
    The engine's command entry as the parameter model reaches it. The model fills one settings
    record per command and hands it over; tests put a recorder in between.
*/
class CommandEntry
{
public:
    virtual ~CommandEntry() = default;

    /** Hands one command with its settings to the engine. */
    virtual void command (const EngineMessage& message) = 0;
};

/** The real entry: SynthEngine::command on one engine. */
class EngineCommandEntry final : public CommandEntry
{
public:
    explicit EngineCommandEntry (SynthEngine& e) noexcept : engine (e) {}

    void command (const EngineMessage& message) override { SynthEngine::command (engine, message); }

private:
    SynthEngine& engine;
};

} // namespace vornix
