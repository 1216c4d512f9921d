/*
 * Decides whether a loaded plug-in may be started by comparing its vendor and unique id with the
 * constants of this build. What the plug-in reports is logged before the two tests, so the entries
 * also exist for one that is refused. Ponteva_Parameters calls this before CreateEffect and drops
 * the fake host on a false result.
 */
#include "PluginIdentity.h"

#include "Configuration.h"
#include "IFakeHost.h"
#include "Log.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace Quarvel {

namespace {

constexpr const char* kCategory = "fakehost";

std::string lowerCase (std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can become.
    std::transform (text.begin(), text.end(), text.begin(),
                    [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
    return text;
}

} // namespace

bool CheckPluginIdentity (IFakeHost& host)
{
    CLog& log = Logger();
    const std::string vendor = host.GetVendor();
    const int32_t uniqueID = host.GetUniqueID();
    // The product code is brought to the signed type of the reported id, so both sides compare as
    // the same 32 bits.
    const auto productID = static_cast<int32_t> (cWrapper_ProductID);

    log.Log (kCategory, LogLevel::Notice, "###########   Plugins Info   ###########");
    log.Log (kCategory, LogLevel::Notice, "## Vendor   : ", vendor);
    log.Log (kCategory, LogLevel::Notice, "## Version  : ", host.GetVersion());
    log.Log (kCategory, LogLevel::Notice, "## Unique ID: ", uniqueID);
    log.Log (kCategory, LogLevel::Notice, "########################################");

    if (lowerCase (vendor) != lowerCase (MANUFACTURER_NAME))
    {
        log.Log (kCategory, LogLevel::Error, "WARNING !!! Plugins not enabled, coming from ", lowerCase (vendor));
        return false;
    }

    // Zero counts as "not reported" and passes, which leaves the vendor test above as the deciding
    // one.
    if (uniqueID != 0 && uniqueID != productID)
    {
        log.Log (kCategory, LogLevel::Error, "WARNING !!! AAX Plugins product ID different of VST unique id ",
                 "\n[LOG] ## VSTUniqueID = ", uniqueID, "\n[LOG] ## cWrapper_ProductID = ", productID);
        return false;
    }

    return true;
}

} // namespace Quarvel
