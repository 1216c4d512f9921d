#pragma once

#include <mutex>

namespace vornix {

/**
    Holds the one Object of the process for as long as somebody holds a Reference to it.
    The first getInstance creates it; releasing the last Reference destroys it, and the
    next getInstance makes a fresh one.

    Counting, creation and destruction happen under one process-wide lock, so a reference
    taken while the last one is being released waits for the old object to be gone (its
    destructor may write files) and then gets a new one.
*/
template <typename Object>
class RefCountedSingleton
{
public:
    /** A counted reference; copies count too. */
    class Reference
    {
    public:
        Reference() = default;
        Reference (const Reference& other) : holder (other.holder) { retain (holder); }
        Reference (Reference&& other) noexcept : holder (other.holder) { other.holder = nullptr; }

        Reference& operator= (Reference other) noexcept
        {
            std::swap (holder, other.holder);
            return *this;
        }

        ~Reference() { release (holder); }

        Object* operator->() const noexcept { return &holder->object; }
        Object& operator*() const noexcept  { return holder->object; }
        Object* get() const noexcept        { return holder != nullptr ? &holder->object : nullptr; }
        explicit operator bool() const noexcept { return holder != nullptr; }

    private:
        friend class RefCountedSingleton;
        explicit Reference (RefCountedSingleton* h) noexcept : holder (h) {}

        RefCountedSingleton* holder = nullptr;
    };

    /** The current object, created when there is none, with its count raised by one. */
    static Reference getInstance()
    {
        std::lock_guard<std::mutex> lock (creationLock);

        if (current == nullptr)
            current = new RefCountedSingleton();

        ++current->count;
        return Reference (current);
    }

    /** True while an object exists. */
    static bool exists()
    {
        std::lock_guard<std::mutex> lock (creationLock);
        return current != nullptr;
    }

private:
    RefCountedSingleton() = default;

    static void retain (RefCountedSingleton* h)
    {
        if (h != nullptr)
        {
            std::lock_guard<std::mutex> lock (creationLock);
            ++h->count;
        }
    }

    static void release (RefCountedSingleton* h)
    {
        if (h == nullptr)
            return;

        std::lock_guard<std::mutex> lock (creationLock);

        if (--h->count == 0)
        {
            if (current == h)
                current = nullptr;

            delete h;
        }
    }

    Object object;
    int count = 0;

    static inline std::mutex creationLock;
    static inline RefCountedSingleton* current = nullptr;
};

} // namespace vornix
