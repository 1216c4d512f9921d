// A writer of one file in a process of its own, which the platform tests step through its
// phases and kill between them:
//
//     replacement_writer <folder> <file name> <letter> <size>
//
// It writes the content of that letter and size (writerContent). Each byte read from its
// input is a phase to run (WriterPhase); it answers each with "1" or "0" on its output, and
// ends at "q" or the end of its input.

#include "platform/os/WriterSteps.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf (stderr, "usage: replacement_writer <folder> <file name> <letter> <size>\n");
        return 2;
    }

    vornix::test::WriterSteps writer (argv[1], argv[2], vornix::test::writerContent (argv[3][0], (size_t) std::atoll (argv[4])));
    char command = 0;

    while (::read (0, &command, 1) == 1 && command != 'q')
    {
        const char answer = writer.run ((vornix::test::WriterPhase) command) ? '1' : '0';

        if (::write (1, &answer, 1) != 1)
            return 1;
    }

    return 0;
}
