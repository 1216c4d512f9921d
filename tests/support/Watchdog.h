#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace vornix::test {

/** Ends the test program, saying why, when a step has not finished in its time, far longer
    than it takes: a call that waits on a FIFO, or a loop that never ends, would otherwise hang
    the suite, not fail it. */
class Watchdog
{
public:
    /** Gives the step a minute, far longer than any start or load takes, and names it. */
    explicit Watchdog (const std::string& step) : Watchdog (std::chrono::seconds (60), step + " did not finish: it waits for something")
    {
    }

    /** Gives the step the time given, and says failure, as given, should it not finish. */
    Watchdog (std::chrono::seconds time, std::string failure)
        : message (std::move (failure)), thread ([this, time] {
              std::unique_lock<std::mutex> lock (mutex);

              if (! ended.wait_for (lock, time, [this] { return done; }))
              {
                  std::fprintf (stderr, "%s\n", message.c_str());
                  std::_Exit (3);
              }
          })
    {
    }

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

private:
    std::string message;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread thread;
};

} // namespace vornix::test
