#include "Chorus.h"

#include <algorithm>

namespace vornix {

int Chorus::allocate (Chorus&, const ChorusSettings&)
{
    return 0;
}

int Chorus::update (Chorus&, ChorusSettings&, int)
{
    return 0;
}

void Chorus::setSampleRate (Chorus&, float) {}

void Chorus::clearLines (Chorus&) {}

void Chorus::render (Chorus&, const float* in, float* left, float* right, int count)
{
    std::copy (in, in + count, left);
    std::copy (in, in + count, right);
}

void Chorus::free (Chorus&) {}

} // namespace vornix
