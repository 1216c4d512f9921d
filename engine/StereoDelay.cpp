#include "StereoDelay.h"

#include <algorithm>

namespace vornix {

int StereoDelay::allocate (StereoDelay&, int)
{
    return 0;
}

int StereoDelay::update (StereoDelay&, DelaySettings&, int)
{
    return 0;
}

void StereoDelay::setSampleRate (StereoDelay&, float) {}

void StereoDelay::clearLines (StereoDelay&) {}

void StereoDelay::renderMono (StereoDelay&, const float* in, float* left, float* right, int count)
{
    std::copy (in, in + count, left);
    std::copy (in, in + count, right);
}

void StereoDelay::renderStereo (StereoDelay&, const float* inLeft, const float* inRight, float* left, float* right, int count)
{
    std::copy (inLeft, inLeft + count, left);
    std::copy (inRight, inRight + count, right);
}

void StereoDelay::free (StereoDelay&) {}

} // namespace vornix
