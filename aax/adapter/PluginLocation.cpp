/*
 * Turns the candidates from ExaminePluginFolders into one answer: it logs those that are missing
 * or refused and returns at the first that qualifies, so the order of the candidates decides which
 * file wins.
 */
#include "PluginLocation.h"

#include "Log.h"

namespace Quarvel {

namespace {

constexpr const char* kCategory = "fakehost";

} // namespace

std::string FindPluginFile (const std::string& fileName, const PluginFolders& folders)
{
    CLog& log = Logger();

    for (const PluginCandidate& candidate : ExaminePluginFolders (fileName, folders))
    {
        switch (candidate.trust)
        {
            case PathTrust::Missing:
                log.Log (kCategory, LogLevel::Warning, "VST file not found on ", candidate.path);
                break;

            case PathTrust::Refused:
                log.Log (kCategory, LogLevel::Error, "VST file refused on ", candidate.path, "\n[LOG] ## reason = ", candidate.detail);
                break;

            case PathTrust::Trusted:
                // For this outcome the detail holds the resolved path, while for a refused
                // candidate it holds the reason.
                return candidate.detail;
        }
    }

    return {};
}

} // namespace Quarvel
