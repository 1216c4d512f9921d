/*
 * Keeps a list of parameter index ranges, walks it to build a preset's feature vector, and raises
 * a shared counter for the life of a lock object. Each step of a walk looks up the range of the
 * current index afresh, so the walk keeps no state and several can run at once while the list
 * stays unchanged.
 */
#include "SoundMapSupport.h"

#include <chrono>
#include <limits>
#include <thread>

namespace vornix {

ScopedProcessLock::ScopedProcessLock (std::atomic<int>* c)
    : counter (c)
{
    if (counter != nullptr && counter->fetch_add (1, std::memory_order_acq_rel) == 0)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
}

ScopedProcessLock::~ScopedProcessLock()
{
    if (counter != nullptr)
        counter->fetch_sub (1, std::memory_order_acq_rel);
}

void SoundMapSupportImpl::addParameterRange (int first, int last, bool isContinuous)
{
    // The upper limit keeps the casts to 16 bits below exact.
    if (first < 0 || first > last || last > std::numeric_limits<std::int16_t>::max())
        return;

    // An index in two ranges would send the walk back into the first one, for ever.
    for (auto& r : ranges)
        if (first <= r.last && r.first <= last)
            return;

    ranges.push_back ({ (std::int16_t) first, (std::int16_t) last,
                        isContinuous ? (std::int32_t) ParameterRange::continuous : 0 });
}

const ParameterRange* SoundMapSupportImpl::findRange (int n) const noexcept
{
    for (auto& r : ranges)
        if (r.first <= n && n <= r.last)
            return &r;

    return nullptr;
}

int SoundMapSupportImpl::nextParameter (int n)
{
    if (ranges.empty())
        return -1;

    if (n < 0)
        return ranges.front().first;

    auto* range = findRange (n);

    if (range == nullptr)
        return -1;

    if (n + 1 <= range->last)
        return n + 1;

    // The vector's elements lie side by side, so the next range is the one registered next, not
    // the next higher one: with 10..12 added before 0..3, index 12 leads to 0 and index 3 to -1.
    auto next = range + 1;
    return next != ranges.data() + ranges.size() ? next->first : -1;
}

bool SoundMapSupportImpl::isParameterContinuous (int n)
{
    auto* range = findRange (n);
    return range != nullptr && (range->flags & ParameterRange::continuous) != 0;
}

void SoundMapSupportImpl::buildFeatureVector (std::vector<float>& vector, const ProgramBlock& program)
{
    // A value's place in the vector is its place in the walk, so two vectors are comparable only
    // when the same walk built them.
    for (int i = nextParameter (-1); i >= 0; i = nextParameter (i))
        vector.push_back (getParameterWeight (i) * getParameterValue (i, program));
}

} // namespace vornix
