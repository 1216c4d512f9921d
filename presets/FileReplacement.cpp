#include "FileReplacement.h"

namespace vornix {

bool replaceFileContent (const juce::File& target, const std::function<void (juce::OutputStream&)>& writeContent)
{
    juce::TemporaryFile temporary (target, target.getSiblingFile (target.getFileName() + ".tmp"));

    // A file left by an earlier crash would otherwise be appended to.
    if (! temporary.getFile().deleteFile())
        return false;

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        writeContent (out);
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temporary.getFile().replaceFileIn (target);
}

} // namespace vornix
