#pragma once

#include "EnginePatches.h"
#include "SynthEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>
#include <variant>
#include <vector>

namespace vornix {

/** Test failures name a command by its number. */
inline void PrintTo (EngineCommand code, std::ostream* os)
{
    *os << "command " << (int) code;
}

} // namespace vornix

namespace vornix::test {

/** An allocated engine with the host's two outputs, freed at the end of the test. */
struct AllocatedEngine
{
    std::unique_ptr<SynthEngine> engine = std::make_unique<SynthEngine>();

    explicit AllocatedEngine (float rate = 44100.0f)
    {
        EXPECT_EQ (0, SynthEngine::allocate (*engine, 2));
        if (rate != 44100.0f)
            SynthEngine::command (*engine, cmd::SampleRate { rate });
    }

    ~AllocatedEngine()
    {
        SynthEngine::freeBuffers (*engine);
        SynthEngine::destroyModules (*engine);
    }

    SynthEngine& operator*() { return *engine; }
    SynthEngine* operator->() { return engine.get(); }
};

template <std::size_t... kind>
std::vector<EngineMessage> commandKinds (std::index_sequence<kind...>)
{
    return { EngineMessage (std::in_place_index<kind>)... };
}

/** One message of every command kind, its settings all zero, in the order of their codes. */
inline std::vector<EngineMessage> everyCommandKind()
{
    return commandKinds (std::make_index_sequence<std::variant_size_v<EngineMessage>>());
}

/** Renders frames through process() in host blocks of the given size. */
inline void renderFrames (SynthEngine& e, int frames, int hostBlock, std::vector<float>& left, std::vector<float>& right)
{
    left.assign ((size_t) frames, 0.0f);
    right.assign ((size_t) frames, 0.0f);
    int done = 0;
    while (done < frames)
    {
        const int piece = std::min (hostBlock, frames - done);
        int pos = 0;
        while (pos < piece)
        {
            int count = piece - pos, more = 0;
            SynthEngine::process (e, left.data() + done + pos, right.data() + done + pos, count, more);
            if (count == 0)
                break;
            pos += count;
        }
        done += piece;
    }
}

} // namespace vornix::test
