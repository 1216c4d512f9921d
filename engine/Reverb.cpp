#include "Reverb.h"

namespace vornix {

int Reverb::allocate (Reverb& m, const ReverbSettings& s, int tag, int)
{
    m.block = tag == 1 ? s.config.block : 44;
    m.history = tag == 1 ? s.config.history : 12;
    m.leftStorage = allocateFloats (m.block + m.history);
    m.rightStorage = allocateFloats (m.block + m.history);
    if (m.leftStorage == nullptr || m.rightStorage == nullptr)
    {
        free (m);
        return 1;
    }
    bindSignal (m.left, m.leftStorage, m.history, m.block, 0, 1);
    bindSignal (m.right, m.rightStorage, m.history, m.block, 0, 1);
    m.uses.reset();
    m.active.set (0);
    return 0;
}

void Reverb::setSampleRate (Reverb&, float) {}

int Reverb::update (Reverb&, ReverbSettings&, int)
{
    return 0;
}

SignalBuffer* Reverb::getOutput (Reverb& m, int which)
{
    if (which != 1 && which != 2)
        return nullptr;
    m.uses.add (1);
    m.active.set (1);
    return which == 1 ? &m.left : &m.right;
}

void Reverb::releaseOutput (Reverb& m, int)
{
    if (m.uses.release() == 0)
        m.active.set (0);
}

void Reverb::render (Reverb&, const float*) {}

void Reverb::free (Reverb& m)
{
    freeFloats (m.leftStorage);
    freeFloats (m.rightStorage);
    m.left.data = m.right.data = nullptr;
}

} // namespace vornix
