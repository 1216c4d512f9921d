#pragma once

#include <set>

namespace utilities::listener {

template <typename T>
class Listener;

/**
    Broadcasts events of type T to every Listener<T> attached to it.

    Both sides of an attachment know each other: a listener is in a subject's set exactly
    when the subject is in the listener's set, so either side may be destroyed first and no
    pointer to it is left behind. Neither side owns the other.

    Not thread-safe: attach, detach, notify and destroy on one thread (the message thread).
*/
template <typename T>
class Subject
{
public:
    Subject() = default;
    Subject (const Subject&) = delete;
    Subject& operator= (const Subject&) = delete;

    /** Detaches every listener still attached. */
    virtual ~Subject()
    {
        for (auto* listener : listeners)
            listener->subjects.erase (this);

        listeners.clear();
    }

    /** Attaches a listener; a null pointer or a pair already attached changes nothing. */
    void addListener (Listener<T>* listener)
    {
        if (listener == nullptr)
            return;

        listeners.insert (listener);
        listener->subjects.insert (this);
    }

    /** Detaches a listener; a null pointer or a pair not attached changes nothing. */
    void removeListener (Listener<T>* listener)
    {
        if (listener == nullptr)
            return;

        listener->subjects.erase (this);
        listeners.erase (listener);
    }

    /** Calls onEvent once on every attached listener, in the set's order.

        A listener may attach or detach listeners (itself included) from inside onEvent, or
        delete another listener: the walk goes over a copy of the set and skips whoever was
        detached meanwhile; a listener attached meanwhile hears from the next event on.
        Deleting the subject itself from inside onEvent is not allowed. */
    void notify (const T& event)
    {
        const auto attached = listeners;

        for (auto* listener : attached)
            if (listeners.count (listener) != 0)
                listener->onEvent (event);
    }

    /** The attached listeners, ordered by address. */
    const std::set<Listener<T>*>& getListeners() const noexcept { return listeners; }

private:
    friend class Listener<T>;
    std::set<Listener<T>*> listeners;
};

/**
    Receives the events of every Subject<T> it is attached to; see Subject.
*/
template <typename T>
class Listener
{
public:
    Listener() = default;
    Listener (const Listener&) = delete;
    Listener& operator= (const Listener&) = delete;

    /** Detaches itself from every subject it is still attached to. */
    virtual ~Listener()
    {
        const auto attached = subjects;

        for (auto* subject : attached)
            subject->removeListener (this);
    }

    /** Called by Subject::notify on the thread that notifies. */
    virtual void onEvent (const T& event) = 0;

    /** The subjects this listener is attached to, ordered by address. */
    const std::set<Subject<T>*>& getSubjects() const noexcept { return subjects; }

private:
    friend class Subject<T>;
    std::set<Subject<T>*> subjects;
};

} // namespace utilities::listener
