#pragma once

#include "SynthEngine.h"

namespace vornix {

/**
    The engine's numbered-command entry as the parameter model reaches it. The model fills its
    one EngineMessage and calls command with a code; tests put a recorder in between.
*/
class CommandEntry
{
public:
    virtual ~CommandEntry() = default;

    /** Hands the message to the engine under a command code. */
    virtual void command (EngineMessage& message, EngineCommand code) = 0;
};

/** The real entry: SynthEngine::command on one engine. */
class EngineCommandEntry final : public CommandEntry
{
public:
    explicit EngineCommandEntry (SynthEngine& e) noexcept : engine (e) {}

    void command (EngineMessage& message, EngineCommand code) override { SynthEngine::command (engine, message, code); }

private:
    SynthEngine& engine;
};

} // namespace vornix
