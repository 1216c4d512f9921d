#pragma once

#include "ParameterIndex.h"
#include "ParameterModel.h"
#include "support/EngineFixture.h"

#include <utility>
#include <vector>

namespace vornix::test {

/** Records every command that reaches the engine's entry, then passes it on. */
struct RecordingCommandEntry final : CommandEntry
{
    explicit RecordingCommandEntry (SynthEngine& e) : engine (e) {}

    void command (const EngineMessage& message) override
    {
        sent.push_back (message);
        SynthEngine::command (engine, message);
    }

    std::vector<EngineCommand> codes() const
    {
        std::vector<EngineCommand> c;
        for (const EngineMessage& m : sent)
            c.push_back (commandCode (m));
        return c;
    }

    /** The settings of the n-th command sent; a command of another kind throws, failing the test. */
    template <typename Settings>
    const Settings& at (std::size_t n) const
    {
        return std::get<Settings> (sent.at (n));
    }

    /** The settings of the last command sent. */
    template <typename Settings>
    const Settings& last() const
    {
        return std::get<Settings> (sent.at (sent.size() - 1));
    }

    SynthEngine& engine;
    std::vector<EngineMessage> sent;
};

/** The commands a test expects, in order. */
using Commands = std::vector<EngineCommand>;

/** Records what the editor is told. */
struct RecordingEditor final : NullEditor
{
    void setParameter (int index, float value) override { changes.emplace_back (index, value); }

    std::vector<std::pair<int, float>> changes;
};

/** Records the automation reported to the host. */
struct RecordingHost final : AutomationHost
{
    void automate (int index, float value) override { reports.emplace_back (index, value); }

    std::vector<std::pair<int, float>> reports;
};

/**
    A parameter model over a real allocated engine, loaded with the default program and sent
    to the engine as a preset load does; the recordings start empty.
*/
class ModelTest : public ::testing::Test
{
protected:
    ModelTest()
    {
        model.setCommandEntry (&recorder);
        model.setEditor (&editor);
        model.setAutomationHost (&host);
        model.resetProgram();
        model.resendAllParameters();
        clearRecordings();
    }

    void clearRecordings()
    {
        recorder.sent.clear();
        editor.changes.clear();
        host.reports.clear();
    }

    int source (int input) const { return model.getInputSource (input); }

    AllocatedEngine engine;
    ParameterModel model { *engine };
    RecordingCommandEntry recorder { *engine };
    RecordingEditor editor;
    RecordingHost host;
};

} // namespace vornix::test
