#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace vornix::test {

/** Acts, on a thread of its own, when a step has not finished in its time, far longer than
    it takes: by default it ends the test program, saying why, as a call that waits on a FIFO
    or a loop that never ends would otherwise hang the suite, not fail it. */
class Watchdog
{
public:
    /** Gives the step a minute, far longer than any start or load takes, and names it. */
    explicit Watchdog (const std::string& step)
        : Watchdog (std::chrono::seconds (60), endProgram (step + " did not finish: it waits for something"))
    {
    }

    /** Gives the step the time given, and runs late should it not finish by then. */
    Watchdog (std::chrono::seconds time, std::function<void()> late)
        : action (std::move (late)), thread ([this, time] {
              std::unique_lock<std::mutex> lock (mutex);

              if (! ended.wait_for (lock, time, [this] { return done; }))
              {
                  lock.unlock();
                  action();
              }
          })
    {
    }

    /** The step has finished: nothing is done any more. */
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }

        ended.notify_all();
        thread.join();
    }

    Watchdog (const Watchdog&) = delete;
    Watchdog& operator= (const Watchdog&) = delete;

    /** Ends the test program at once, saying failure. */
    static std::function<void()> endProgram (std::string failure)
    {
        return [message = std::move (failure)] {
            std::fprintf (stderr, "%s\n", message.c_str());
            std::_Exit (3);
        };
    }

private:
    const std::function<void()> action;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread thread;
};

} // namespace vornix::test
