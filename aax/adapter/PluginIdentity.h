#pragma once

namespace Quarvel {

class IFakeHost;

/**
    Tells whether the plug-in that a fake host loaded is the product's own, and so may be
    started: its vendor text must be the maker's name in any mix of capitals, and its unique
    id the product's code (or 0, which some builds report). Logs what the plug-in reports
    and, for a plug-in of another kind, the warning that says why it is refused.

    A fake host without plug-in reports no vendor and is refused.
*/
bool CheckPluginIdentity (IFakeHost& host);

} // namespace Quarvel
