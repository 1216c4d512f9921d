#pragma once

namespace vornix {

/**
    The largest sample the engine hands to its host: +24 dBFS, above any sound of the
    instrument at full volume, far below anything that could break a host, a plug-in after
    ours or a meter. The modules' rails keep every patch finite; this is the last guard.
*/
constexpr float kOutputLimit = 16.0f;

/** A sample on its way out: within +-kOutputLimit, NaN as silence. Written as two selects so
    that a loop over a block becomes vector code. */
inline float guardOutputSample (float x) noexcept
{
    const float high = x <= kOutputLimit ? x : kOutputLimit;
    return x >= -kOutputLimit ? high : (x < -kOutputLimit ? -kOutputLimit : 0.0f);
}

/** Writes n engine samples into a host buffer through the guard. */
inline void copyGuarded (float* out, const float* in, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = guardOutputSample (in[i]);
}

/** Adds n engine samples into a host buffer through the guard. */
inline void addGuarded (float* out, const float* in, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] += guardOutputSample (in[i]);
}

} // namespace vornix
