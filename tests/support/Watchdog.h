#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace vornix::test {

/** Ends the test program when a step has not finished after a minute, far longer than any
    start or load takes: a call that waits on a FIFO would otherwise hang the suite, not fail
    it. */
class Watchdog
{
public:
    explicit Watchdog (std::string step)
        : what (std::move (step)), thread ([this] {
              std::unique_lock<std::mutex> lock (mutex);

              if (! ended.wait_for (lock, std::chrono::seconds (60), [this] { return done; }))
              {
                  std::fprintf (stderr, "%s did not finish: it waits for something\n", what.c_str());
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
    std::string what;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread thread;
};

} // namespace vornix::test
