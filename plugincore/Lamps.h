#pragma once

namespace vornix {

/**
    The lamps that the editor polls (VstInstInterface::getSwitchState), by the numbers that
    the panels' layout gives its lamps. Any other number names a lamp that is always off.
*/
enum Lamp : int
{
    kInputLamp = 0,         ///< the external input carried a signal; reading it clears it
    kFirstLinkLamp = 1,     ///< 1..3: voltage processor pair 1..3 linked to the pair before it
    kLastLinkLamp = 3,
    kFirstStepLamp = 4,     ///< 4..19: sequencer step 1..16, lit while it plays
    kLastStepLamp = 19,
    kSequencerLamp = 20,    ///< the sequencer's gate rose since the last reading; reading it clears it
};

} // namespace vornix
