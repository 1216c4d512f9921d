/*
 * Keeps the last selected parameter number in two byte pairs and turns controller 6 into a
 * listener call for it. Selecting in one pair clears the other, so at most one pair is selected at
 * a time.
 */
#include "MidiNRPNHandler.h"

#include <algorithm>

namespace vornix {

MidiNRPNHandler::MidiNRPNHandler (MidiNRPNListener* l) noexcept
    : listener (l)
{
}

bool MidiNRPNHandler::handleController (int number, int value) noexcept
{
    const auto data = (std::uint8_t) std::clamp (value, 0, 127);

    switch (number)
    {
        case 99:
            nrpnMsb = data;
            rpnMsb = rpnLsb = unselected;
            return true;

        case 98:
            nrpnLsb = data;
            rpnMsb = rpnLsb = unselected;
            return true;

        case 101:
            rpnMsb = data;
            nrpnMsb = nrpnLsb = unselected;
            return true;

        case 100:
            rpnLsb = data;
            nrpnMsb = nrpnLsb = unselected;
            return true;

        case 6:
            if (listener == nullptr)
                return true;

            if (rpnMsb == unselected && rpnLsb == unselected)
            {
                // One selected byte is enough, the other then counting as 127. With 99 at 1 and 98
                // at 5, controller 6 reports number 1 * 128 + 5 = 133.
                if (nrpnMsb != unselected || nrpnLsb != unselected)
                    listener->onController (nrpnMsb * 128 + nrpnLsb, data);
            }
            else if (rpnMsb == 0 && rpnLsb == 0)
            {
                listener->onPitchBendRange (std::min ((int) data, 96));
            }

            return true;

        case 38:
            return true;

        default:
            return false;
    }
}

} // namespace vornix
