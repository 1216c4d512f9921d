#pragma once

namespace vornix::test {

/** A patch that plays: two square-wave oscillators following the keyboard through a low-pass
    filter, the envelopes triggered by the keys, no vibrato, as parameter file lines. */
inline const char* kPlayablePatch =
    "MONO_UNI_POLY 0.0\nNBR_VOICES 7.0\nCHOIX_TRIGG_ENVELOPPES 1.0\nKEYBOARD_HOLD 1.0\n"
    "RANGE_OSC1 0.7\nRANGE_OSC2 0.7\nAMOUNT_FM1_OSC2 1.0\nAMOUNT_AUDIO3_FILTER 1.0\n"
    "TYPE_FILTER 0.7\nCOARSE_TUNE_FILTER 0.75\nRESONANCE_FILTER 0.3\n"
    "ATTACK_ENVELOPPE1 0.15\nDECAY_ENVELOPPE1 0.6\nSUSTAIN_ENVELOPPE1 1.0\nRELEASE_ENVELOPPE1 0.6\n"
    "ATTACK_ENVELOPPE2 0.1\nRELEASE_ENVELOPPE2 0.6\nVOLUME_GENERAL 0.55\nDEPTH_VIBRATO 0.0\n";

} // namespace vornix::test
