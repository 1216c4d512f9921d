// Two writers replacing one file at once, in two threads and in two processes, stepped
// through every order of their phases (open, write, flush, commit) and of a kill of either
// one between them: the file always holds one writer's whole content (or its old one),
// keeps its access mode, each commit's answer is true to what it put there, and no writer
// leaves a temporary file behind, nor does a killed one once the next writer has come.

#include "WriterSteps.h"
#include "support/TestFolders.h"

#include "ReplacementFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace vornix;
using test::WriterPhase;
using Phase = WriterPhase;

namespace {

const char* nameOf (Phase phase)
{
    switch (phase)
    {
        case Phase::open:   return "open";
        case Phase::write:  return "write";
        case Phase::flush:  return "flush";
        case Phase::commit: return "commit";
        case Phase::kill:   return "kill";
    }

    return "?";
}

/** A writer the test steps, one schedule after another: in a thread or in a process of its
    own. */
class SteppedWriter
{
public:
    virtual ~SteppedWriter() = default;
    /** Runs the phase and answers its result. */
    virtual bool step (Phase phase) = 0;
    /** Drops what the writer holds, for the next schedule (a killed process is started
        anew). */
    virtual void reset() = 0;
    /** True when a kill leaves the writer's temporary file behind (a process killed). */
    virtual bool killLeavesTemporary() const = 0;
};

class ThreadWriter final : public SteppedWriter
{
public:
    explicit ThreadWriter (test::WriterSteps steps) : writer (std::move (steps)), thread ([this] { serve(); }) {}

    ~ThreadWriter() override
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            ending = true;
        }
        changed.notify_all();
        thread.join();
    }

    bool step (Phase phase) override
    {
        std::unique_lock<std::mutex> guard (lock);
        asked = phase;
        changed.notify_all();
        changed.wait (guard, [this] { return answer.has_value(); });
        const bool result = *answer;
        answer.reset();
        return result;
    }

    void reset() override { step (Phase::kill); }
    bool killLeavesTemporary() const override { return false; }

private:
    void serve()
    {
        std::unique_lock<std::mutex> guard (lock);

        for (;;)
        {
            changed.wait (guard, [this] { return ending || asked.has_value(); });

            if (ending)
                return;

            const auto phase = *asked;
            asked.reset();
            answer = writer.run (phase);
            changed.notify_all();
        }
    }

    test::WriterSteps writer;
    std::mutex lock;
    std::condition_variable changed;
    std::optional<Phase> asked;
    std::optional<bool> answer;
    bool ending = false;
    std::thread thread;
};

/** The writer in a small program of its own (replacement_writer), stepped through its
    input and output. */
class ProcessWriter final : public SteppedWriter
{
public:
    ProcessWriter (std::string folderPath, std::string targetName, char letter, size_t contentSize)
        : arguments { VORNIX_REPLACEMENT_WRITER, std::move (folderPath), std::move (targetName), std::string (1, letter),
                      std::to_string (contentSize) }
    {
        start();
    }

    ~ProcessWriter() override { end(); }

    bool step (Phase phase) override
    {
        if (child <= 0)
            return false;

        if (phase == Phase::kill)
        {
            // Killed at once and reaped, as a crash ends a host: its process is gone.
            ::kill (child, SIGKILL);
            end();
            return true;
        }

        const char command = (char) phase;
        char result = 0;
        pollfd ready { answers, POLLIN, 0 };

        // A phase takes milliseconds; a minute means the writer hangs.
        return ::write (commands, &command, 1) == 1 && ::poll (&ready, 1, 60000) == 1 && ::read (answers, &result, 1) == 1 && result == '1';
    }

    void reset() override
    {
        if (child > 0)
        {
            const char drop = (char) Phase::kill;
            char result = 0;
            if (::write (commands, &drop, 1) == 1 && ::read (answers, &result, 1) == 1)
                return;
        }

        end();
        start();
    }

    bool killLeavesTemporary() const override { return true; }

private:
    void start()
    {
        int toChild[2], fromChild[2];

        if (::pipe2 (toChild, O_CLOEXEC) != 0 || ::pipe2 (fromChild, O_CLOEXEC) != 0)
            return;

        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init (&actions);
        ::posix_spawn_file_actions_adddup2 (&actions, toChild[0], 0);
        ::posix_spawn_file_actions_adddup2 (&actions, fromChild[1], 1);
        std::vector<char*> argv;

        for (auto& argument : arguments)
            argv.push_back (argument.data());

        argv.push_back (nullptr);

        if (::posix_spawn (&child, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            child = -1;

        ::posix_spawn_file_actions_destroy (&actions);
        ::close (toChild[0]);
        ::close (fromChild[1]);
        commands = toChild[1];
        answers = fromChild[0];
    }

    void end()
    {
        if (commands >= 0)
            ::close (commands);

        if (answers >= 0)
            ::close (answers);

        commands = answers = -1;

        if (child > 0)
            ::waitpid (child, nullptr, 0);

        child = -1;
    }

    std::vector<std::string> arguments;
    pid_t child = -1;
    int commands = -1, answers = -1;
};

/** One order of two writers' steps: writer 0's and writer 1's phases, interleaved. */
struct Schedule
{
    std::vector<int> writers;
    std::vector<Phase> phases;

    std::string describe() const
    {
        std::string text;

        for (size_t i = 0; i < writers.size(); ++i)
            text += std::string (i > 0 ? ", " : "") + (writers[i] == 0 ? "A " : "B ") + nameOf (phases[i]);

        return text;
    }
};

/** Every interleaving of two sequences of steps, keeping each one's order. */
void interleave (const std::vector<Phase>& first, const std::vector<Phase>& second, size_t i, size_t j, Schedule& made,
                 std::vector<Schedule>& all)
{
    if (i == first.size() && j == second.size())
    {
        all.push_back (made);
        return;
    }

    for (int writer = 0; writer < 2; ++writer)
    {
        const auto& own = writer == 0 ? first : second;
        auto& at = writer == 0 ? i : j;

        if (at == own.size())
            continue;

        made.writers.push_back (writer);
        made.phases.push_back (own[at]);
        ++at;
        interleave (first, second, i, j, made, all);
        --at;
        made.writers.pop_back();
        made.phases.pop_back();
    }
}

/** Both writers to the end; or one of them killed after its first one, two or three
    phases (after open, after write, after flush); in every order. With onlyFirstKilled, the
    second writer is never the one killed: the orders of the first's kill against the
    second's phases are the same orders with the writers' names swapped. */
std::vector<Schedule> everySchedule (bool onlyFirstKilled)
{
    const std::vector<Phase> whole { Phase::open, Phase::write, Phase::flush, Phase::commit };
    std::vector<Schedule> all;
    Schedule made;
    interleave (whole, whole, 0, 0, made, all);

    for (size_t phases = 1; phases <= 3; ++phases)
    {
        std::vector<Phase> killed (whole.begin(), whole.begin() + (std::ptrdiff_t) phases);
        killed.push_back (Phase::kill);
        interleave (killed, whole, 0, 0, made, all);

        if (! onlyFirstKilled)
            interleave (whole, killed, 0, 0, made, all);
    }

    return all;
}

class TwoWriters : public vornix::test::FreshXdgFolders
{
protected:
    TwoWriters() { folder.createDirectory(); }
    ~TwoWriters() override { folder.deleteRecursively(); }

    std::string read() const
    {
        std::ifstream in (target().getFullPathName().toStdString(), std::ios::binary);
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    juce::File target() const { return folder.getChildFile (targetName); }

    /** The folder's entries other than the target. */
    juce::StringArray others() const
    {
        juce::StringArray names;

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            if (file.getFileName().toStdString() != targetName)
                names.add (file.getFileName());

        return names;
    }

    int mode() const
    {
        struct stat info {};
        return ::lstat (target().getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
    }

    /** The writers' contents: A's and B's, of lengths a half-written file would show. */
    static const std::string& contentOf (int writer)
    {
        static const std::string contents[] = { test::writerContent ('A', sizes[0]), test::writerContent ('B', sizes[1]) };
        return contents[writer];
    }

    static constexpr size_t sizes[] = { 24381, 8127 };

    /** Runs every schedule with the two writers given, checking the file after every step. */
    void runEverySchedule (SteppedWriter& a, SteppedWriter& b, bool onlyFirstKilled)
    {
        SteppedWriter* writers[] = { &a, &b };
        const auto original = test::writerContent ('O', 5000);

        for (const auto& schedule : everySchedule (onlyFirstKilled))
        {
            SCOPED_TRACE (schedule.describe());
            ASSERT_TRUE (target().replaceWithData (original.data(), original.size()));
            ASSERT_EQ (0, ::chmod (target().getFullPathName().toRawUTF8(), 0640));

            std::string expected = original;
            // A killed process's temporary, until the other writer opens after the kill.
            bool leftOver = false;

            for (size_t s = 0; s < schedule.phases.size(); ++s)
            {
                const int w = schedule.writers[s];
                const auto phase = schedule.phases[s];
                const bool answer = writers[w]->step (phase);

                // Nothing here may fail: the folder takes every write.
                ASSERT_TRUE (answer) << nameOf (phase) << " of writer " << w;

                if (phase == Phase::commit)
                    expected = contentOf (w);

                if (phase == Phase::kill)
                    leftOver = writers[w]->killLeavesTemporary();
                else if (phase == Phase::open)
                    leftOver = false;

                // The target is never empty, half or mixed: it holds the content of the last
                // commit that answered true, or its old content.
                ASSERT_EQ (expected, read()) << "after step " << s + 1;
                ASSERT_EQ (0640, mode()) << "after step " << s + 1;
            }

            a.reset();
            b.reset();

            // Finished writers leave nothing; a killed process leaves its temporary, which the
            // next writer of the file clears.
            EXPECT_EQ (leftOver ? 1 : 0, others().size()) << others().joinIntoString (" ");
            {
                os::ReplacementFile next (FileDescriptor (::open (folderPath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), targetName);
                EXPECT_TRUE (next.isOpen());
            }
            EXPECT_EQ (0, others().size()) << others().joinIntoString (" ");
            EXPECT_EQ (expected, read());
        }
    }

    std::string folderPath() const { return folder.getFullPathName().toStdString(); }

    /** On a file system in memory where there is one: the schedules flush some thousand
        files to the disk, which is no part of what they check. */
    static juce::File makeWritersFolder (const juce::File& otherwise)
    {
        const juce::File memory ("/dev/shm");
        return memory.isDirectory() ? memory.getChildFile ("vornix-writers-" + juce::Uuid().toString()) : otherwise.getChildFile ("data");
    }

    const juce::File folder = makeWritersFolder (root);
    const std::string targetName = "MyMap.xml";
};

} // namespace

TEST_F (TwoWriters, InTwoThreadsLeaveOneWholeContentAtEveryInterleaving)
{
    ThreadWriter a ({ folderPath(), targetName, contentOf (0) }), b ({ folderPath(), targetName, contentOf (1) });
    runEverySchedule (a, b, false);
}

TEST_F (TwoWriters, InTwoProcessesLeaveOneWholeContentAtEveryInterleavingAndKill)
{
    // A process started for every kill costs far more than a thread: the writers' names
    // swapped, the same orders run only once.
    ProcessWriter a (folderPath(), targetName, 'A', sizes[0]), b (folderPath(), targetName, 'B', sizes[1]);
    runEverySchedule (a, b, true);
}

TEST_F (TwoWriters, ATemporaryIsClearedOnlyWhenItsWriterIsGone)
{
    const auto folderPath = folder.getFullPathName().toStdString();
    const auto openFolder = [&] { return FileDescriptor (::open (folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); };
    const auto write = [&] (const std::string& text) {
        os::ReplacementFile file (openFolder(), targetName);
        return file.write (text.data(), text.size()) && file.commit();
    };
    const auto place = [&] (const juce::String& name, std::time_t age) {
        const auto file = folder.getChildFile (name);
        file.replaceWithText ("left");
        const timespec times[] = { { std::time (nullptr) - age, 0 }, { std::time (nullptr) - age, 0 } };
        ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0);
        return file;
    };

    // A process that has ended (one of the test's own, reaped), and one that runs (this one).
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit (0);
    ::waitpid (ended, nullptr, 0);
    const auto self = juce::String ((int) ::getpid());

    struct Case
    {
        const char* what;
        juce::String name;
        std::time_t age;
        bool cleared;
    };

    const Case cases[] = {
        { "the temporary of a process that has ended", juce::String (targetName) + "." + juce::String ((int) ended) + "-1-00ff.tmp", 0, true },
        { "a recent one of a process that runs, not yet locked", juce::String (targetName) + "." + self + "-900-00ff.tmp", 0, false },
        { "an old one of a process that runs, unlocked", juce::String (targetName) + "." + self + "-901-00ff.tmp",
          os::ReplacementFile::abandonedAfterSeconds + 10, true },
        { "the older form, never locked", juce::String (targetName) + ".tmp", 0, true },
        { "another file's temporary", "Other.xml." + juce::String ((int) ended) + "-1-00ff.tmp", 0, false },
        { "a name of another form", juce::String (targetName) + ".backup.tmp", 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto left = place (c.name, c.age);
        ASSERT_TRUE (write ("new"));
        EXPECT_EQ (! c.cleared, left.existsAsFile());
        left.deleteFile();
    }

    // A writer that holds its file, however old and whatever process it names, keeps it.
    os::ReplacementFile live (openFolder(), targetName);
    ASSERT_TRUE (live.isOpen());
    const auto held = folder.getChildFile (live.getTemporaryName());
    const timespec old[] = { { 1000, 0 }, { 1000, 0 } };
    ::utimensat (AT_FDCWD, held.getFullPathName().toRawUTF8(), old, 0);
    ASSERT_TRUE (write ("other"));
    EXPECT_TRUE (held.existsAsFile());
    ASSERT_TRUE (live.write ("live", 4));
    EXPECT_TRUE (live.commit());
    EXPECT_EQ ("live", read());
}

TEST_F (TwoWriters, TheTargetKeepsItsModeAndANewFileTakesTheUsualOne)
{
    const auto folderPath = folder.getFullPathName().toStdString();
    const auto write = [&] {
        os::ReplacementFile file (FileDescriptor (::open (folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), targetName);
        return file.write ("x", 1) && file.commit();
    };

    for (const int kept : { 0600, 0640, 0644, 0400, 0664 })
    {
        target().replaceWithText ("old");
        ::chmod (target().getFullPathName().toRawUTF8(), (mode_t) kept);
        ASSERT_TRUE (write());
        EXPECT_EQ (kept, mode()) << std::oct << kept;
    }

    target().deleteFile();
    const auto mask = ::umask (022);
    ASSERT_TRUE (write());
    ::umask (mask);
    EXPECT_EQ (0644, mode());
}

TEST_F (TwoWriters, AStagedContentWaitsBesideTheTargetUntilCommitAndGoesWithItsFolderWhenTheFolderIsRenamed)
{
    // A save that renames its preset stages the new parameters first; the renames then
    // renumber the preset's folder, and the commit puts the file in place where the folder
    // has gone.
    const auto inner = folder.getChildFile ("I0");
    ASSERT_TRUE (inner.createDirectory());
    ASSERT_TRUE (inner.getChildFile (targetName).replaceWithText ("old"));
    os::ReplacementFile file (FileDescriptor (::open (inner.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), targetName);
    ASSERT_TRUE (file.write ("new", 3));

    ASSERT_TRUE (file.stage());
    EXPECT_EQ (juce::String ("old"), inner.getChildFile (targetName).loadFileAsString());
    EXPECT_EQ (3, inner.getChildFile (file.getTemporaryName()).getSize()) << "the staged content is not whole on the disk";
    EXPECT_FALSE (file.write ("more", 4)) << "a staged content took more bytes";

    const auto moved = folder.getChildFile ("I39");
    ASSERT_TRUE (inner.moveFileTo (moved));
    ASSERT_TRUE (file.commit());
    EXPECT_EQ (juce::String ("new"), moved.getChildFile (targetName).loadFileAsString());
    EXPECT_EQ (1, moved.getNumberOfChildFiles (juce::File::findFilesAndDirectories)) << "the temporary file stayed";
    EXPECT_FALSE (inner.exists());
}
