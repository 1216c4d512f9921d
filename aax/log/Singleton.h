#pragma once

#include <atomic>
#include <mutex>

namespace Quarvel {

/**
    A process-wide object made on first use: the adapter's log and its resource folders.

    Any thread may ask for the instance; the first asker makes it under the singleton's own
    mutex, and every later asker gets the same one without taking the lock.
*/
template <class T>
class CSingleton
{
public:
    /** The instance, made now when there is none yet. Never null. */
    static T* GetInstance()
    {
        if (T* existing = instance.load (std::memory_order_acquire))
            return existing;

        std::lock_guard<std::mutex> lock (mutex);
        T* current = instance.load (std::memory_order_relaxed);

        if (current == nullptr)
        {
            current = new T();
            instance.store (current, std::memory_order_release);
        }

        return current;
    }

    /** Deletes the instance, if any. Only for the library's unloading: nothing may use the
        instance any more. */
    static void DestroyInstance()
    {
        std::lock_guard<std::mutex> lock (mutex);
        delete instance.exchange (nullptr, std::memory_order_acq_rel);
    }

protected:
    CSingleton() = default;
    ~CSingleton() = default;

private:
    static inline std::atomic<T*> instance { nullptr };
    static inline std::mutex mutex;
};

} // namespace Quarvel
