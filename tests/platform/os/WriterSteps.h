#pragma once

#include "ReplacementFile.h"

#include <fcntl.h>

#include <memory>
#include <string>

namespace vornix::test {

/** The phases of a writer of one file, as a test steps them. */
enum class WriterPhase : char
{
    open = 'o',
    write = 'w',
    flush = 'f',
    commit = 'c',
    /** The writer is gone without a commit: its process killed, or (in a thread, or when a
        schedule ends) the writer dropped. */
    kill = 'k'
};

/** The content a writer writes: its own letter in a pattern, of its own length, larger than
    a writer's buffer so that the write phase hands some of it to the system already. */
inline std::string writerContent (char writer, size_t size)
{
    std::string content;

    for (size_t i = 0; content.size() < size; ++i)
        content += std::string (1, writer) + std::to_string (i) + (i % 40 == 39 ? "\n" : " ");

    content.resize (size);
    return content;
}

/** One writer of a file: opens an os::ReplacementFile on the target and runs the phases it
    is given. */
class WriterSteps
{
public:
    WriterSteps (std::string folderPath, std::string targetName, std::string text)
        : folder (std::move (folderPath)), target (std::move (targetName)), content (std::move (text))
    {
    }

    /** Runs the phase: commit's answer, write's, open's, or true. */
    bool run (WriterPhase phase)
    {
        switch (phase)
        {
            case WriterPhase::open:
                file = std::make_unique<os::ReplacementFile> (FileDescriptor (::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), target);
                return file->isOpen();
            case WriterPhase::write:  return file != nullptr && file->write (content.data(), content.size());
            case WriterPhase::flush:  return file != nullptr && (file->flush(), true);
            case WriterPhase::commit: return file != nullptr && file->commit();
            case WriterPhase::kill:   file.reset(); return true;
        }

        return false;
    }

private:
    std::string folder, target, content;
    std::unique_ptr<os::ReplacementFile> file;
};

} // namespace vornix::test
