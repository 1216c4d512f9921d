// The observer framework: both sides of every attachment know each other, whichever side is
// destroyed first, and a broadcast survives listeners that attach, detach or delete others.

#include "ListenerFramework.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

using utilities::listener::Listener;
using utilities::listener::Subject;

namespace {

struct Event
{
    int value = 0;
};

using EventSubject = Subject<Event>;

/** Records what it hears and runs an optional action inside onEvent. */
struct Recorder final : Listener<Event>
{
    void onEvent (const Event& e) override
    {
        heard.push_back (e.value);
        if (action)
            action();
    }

    std::vector<int> heard;
    std::function<void()> action;
};

/** Checks the invariant: a listener is in a subject's set exactly when the subject is in its set. */
void expectTwoSided (const std::vector<EventSubject*>& subjects, const std::vector<Recorder*>& listeners)
{
    for (auto* s : subjects)
        for (auto* l : listeners)
            EXPECT_EQ (s->getListeners().count (l), l->getSubjects().count (s));
}

} // namespace

TEST (ListenerFramework, AttachingAndDetachingKeepsBothSidesInStep)
{
    EventSubject a, b;
    Recorder x, y;

    a.addListener (&x);
    a.addListener (&x);        // a pair attached twice is one attachment
    a.addListener (&y);
    b.addListener (&x);
    a.addListener (nullptr);
    expectTwoSided ({ &a, &b }, { &x, &y });
    EXPECT_EQ (2u, a.getListeners().size());
    EXPECT_EQ (2u, x.getSubjects().size());

    a.notify ({ 7 });
    EXPECT_EQ (std::vector<int> { 7 }, x.heard);
    EXPECT_EQ (std::vector<int> { 7 }, y.heard);

    a.removeListener (&x);
    a.removeListener (&x);     // not attached any more: nothing changes
    b.removeListener (&y);     // never attached
    a.removeListener (nullptr);
    expectTwoSided ({ &a, &b }, { &x, &y });
    EXPECT_EQ ((std::set<Subject<Event>*> { &b }), x.getSubjects());

    a.notify ({ 8 });
    b.notify ({ 9 });
    EXPECT_EQ ((std::vector<int> { 7, 9 }), x.heard);
    EXPECT_EQ ((std::vector<int> { 7, 8 }), y.heard);

    EventSubject silent;
    silent.notify ({ 10 });    // nobody listens: nothing happens
}

TEST (ListenerFramework, EitherSideMayBeDestroyedFirst)
{
    Recorder survivor;
    auto other = std::make_unique<Recorder>();
    EventSubject kept;
    {
        EventSubject doomed;
        doomed.addListener (&survivor);
        doomed.addListener (other.get());
        kept.addListener (&survivor);
    }
    EXPECT_EQ ((std::set<Subject<Event>*> { &kept }), survivor.getSubjects());
    EXPECT_TRUE (other->getSubjects().empty());

    auto second = std::make_unique<EventSubject>();
    second->addListener (other.get());
    kept.addListener (other.get());
    other.reset();             // attached to two subjects: leaves both
    EXPECT_TRUE (second->getListeners().empty());
    EXPECT_EQ ((std::set<Listener<Event>*> { &survivor }), kept.getListeners());

    kept.notify ({ 1 });
    EXPECT_EQ (std::vector<int> { 1 }, survivor.heard);
}

TEST (ListenerFramework, ListenersMayDetachAttachOrDeleteDuringABroadcast)
{
    // The set is ordered by address and an array's elements ascend, so the acting listener is
    // called first (before those it removes) or last (after them).
    for (const bool actorFirst : { true, false })
    {
        EventSubject subject;
        std::optional<Recorder> slots[4];
        for (auto& slot : slots)
            subject.addListener (&slot.emplace());

        Recorder& actor = *slots[actorFirst ? 0 : 3];
        Recorder& detached = *slots[actorFirst ? 1 : 0];
        Recorder& stays = *slots[actorFirst ? 3 : 2];
        auto& deleted = slots[actorFirst ? 2 : 1];
        Recorder late;

        actor.action = [&] {
            subject.removeListener (&actor);
            subject.removeListener (&detached);
            deleted.reset();
            subject.addListener (&late);
        };
        subject.notify ({ 1 });

        EXPECT_EQ (std::vector<int> { 1 }, actor.heard);
        EXPECT_EQ (actorFirst ? std::vector<int> {} : std::vector<int> { 1 }, detached.heard);
        EXPECT_EQ (std::vector<int> { 1 }, stays.heard);
        EXPECT_TRUE (late.heard.empty());   // attached meanwhile: hears from the next event on

        subject.notify ({ 2 });
        EXPECT_EQ (std::vector<int> { 1 }, actor.heard);
        EXPECT_EQ ((std::vector<int> { 1, 2 }), stays.heard);
        EXPECT_EQ (std::vector<int> { 2 }, late.heard);
        EXPECT_EQ ((std::set<Listener<Event>*> { &stays, &late }), subject.getListeners());
        expectTwoSided ({ &subject }, { &actor, &detached, &stays, &late });
    }
}
