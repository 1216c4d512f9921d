/*
 * Runs the preset store's file layer against real files in the fixture's folders and checks both
 * the codes it returns and the bytes left on the disk. Inputs are put down with writeBytes, past
 * the layer, then opened, read, written, listed or moved through a CCPFileIO, so that the layer's
 * own mistakes cannot hide in the setup. The later tests look at what happens when writing goes
 * wrong: a file size limit makes writes fail, RefusedRenames makes renames fail, and DiskSyncWatch
 * records the order of syncs and renames. The last two keep their state per thread, so the code
 * under test has to do its disk calls on the test's own thread.
 */
#include "DiskSyncWatch.h"
#include "support/CapturingLogger.h"
#include "support/StoreFixture.h"

#include <BankFile.h>
#include <CJuceFileIO.h>
#include "OwnFiles.h"
#include "ReplacementFile.h"
#include <PresetManager.h>

#include <gtest/gtest.h>

#include <regex>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vornix;

namespace {

// Both helpers go through the store layer on one side only: reading puts its input down raw and
// opens it through the layer, while writeThroughLayer leaves a file that the tests read back raw.
// An open that fails is recorded as a test failure, and the helper still goes on.
class FileIOTest : public test::StoreFixture
{
protected:
    /** A file object reading the bytes from a fresh file. */
    std::unique_ptr<CCPFileIO> reading (const std::string& bytes)
    {
        // Each call uses the one store path "input", so a test has one input at a time. In "io =
        // reading (...)" the earlier object is still open while the next input is written, as the
        // assignment comes last.
        writeBytes ("input", bytes);
        auto io = createFileIO (*paths);
        // EXPECT_EQ and not ASSERT_EQ: a failing ASSERT returns without a value, which does not
        // compile in a function that returns one.
        EXPECT_EQ (0, io->open ("input", "rb"));
        return io;
    }

    /** Writes bytes through the layer in mode and closes: the result of close. */
    int writeThroughLayer (const juce::String& path, const char* mode, const std::string& bytes)
    {
        auto io = createFileIO (*paths);
        EXPECT_EQ (0, io->open (path, mode));
        // Item size 1, so the count is the number of bytes. Success is 0 here, not a count, unlike
        // read, which answers how many whole items it got.
        EXPECT_EQ (0, io->write (bytes.data(), 1, (int) bytes.size()));
        // Handed back unchecked, as a caller may expect a failure: with renames refused,
        // streamError comes from this close.
        return io->close();
    }
};

// The limit is inclusive: a file of maxFileSize bytes opens, one byte more is refused.
// openForReading is given the limit, whereas openAbsolute takes no such argument and is expected
// to keep to the same one.
TEST_F (FileIOTest, ABankFileIsReadUpToTheLargestThatABankOfTheStoreMakes)
{
    // Sparse files, which the system keeps no blocks for.
    const auto largest = dataRoot.getChildFile ("autoload/Largest.vykbank2"), larger = dataRoot.getChildFile ("autoload/Larger.vykbank2");
    ASSERT_TRUE (largest.create() && larger.create());
    ASSERT_EQ (0, ::truncate (largest.getFullPathName().toRawUTF8(), (off_t) bankFile::maxFileSize));
    ASSERT_EQ (0, ::truncate (larger.getFullPathName().toRawUTF8(), (off_t) bankFile::maxFileSize + 1));

    // As the automatic loading finds it, and as the user chooses it.
    auto io = createFileIO (*paths);
    EXPECT_EQ (0, io->openForReading ("autoload\\Largest.vykbank2", bankFile::maxFileSize));
    // The object still has the first file open: opening another without a close in between is
    // expected to work.
    EXPECT_EQ (0, io->openAbsolute (largest, "rb"));

    // Two lambdas have two types, so each is wrapped in a std::function to give the list one
    // element type.
    for (const auto& open : { std::function<int()> ([&] { return io->openForReading ("autoload\\Larger.vykbank2", bankFile::maxFileSize); }),
                              std::function<int()> ([&] { return io->openAbsolute (larger, "rb"); }) })
    {
        // Cleared on each round, or the EFBIG of the first way of opening could pass for that of
        // the second.
        errno = 0;
        EXPECT_EQ (CCPFileIO::cannotOpen, open());
        EXPECT_EQ (EFBIG, errno);
    }
}

TEST_F (FileIOTest, StorePathsUseBackslashesAndStartAtTheDataRoot)
{
    EXPECT_EQ (dataRoot, createFileIO (*paths)->getDataRoot());

    ASSERT_EQ (0, createFileIO (*paths)->createFolder ("save", "P0"));
    // On Linux a backslash is an ordinary character in a file name. Without translation this would
    // make one file with backslashes in its name, and the read below, by real folders, would not
    // find it.
    EXPECT_EQ (0, writeThroughLayer ("save\\P0\\NomPreset", "wb", "Init"));
    EXPECT_EQ ("Init", readBytes ("save/P0/NomPreset"));
}

TEST_F (FileIOTest, PathsOutsideTheDataRootAreRefused)
{
    writeBytes ("save/P0/NomPreset", "Init");
    const auto outside = root.getChildFile ("outside");
    outside.createDirectory();
    outside.getChildFile ("keep").replaceWithText ("kept");

    // Absolute paths, a drive letter, climbing paths with either separator or both, and "~", which
    // JUCE takes as the start of an absolute path, the home folder. For climbing, the balance
    // counts: "save\..\..\outside" goes one step in and two out, so it ends beside the data root
    // and not below it.
    const char* refused[] = {
        "/etc/passwd", "\\save\\P0", "C:\\save", "..\\outside", "save\\..\\..\\outside", "save/../../outside\\keep",
        "..", "~", "~\\x", "save\\P0\\..\\..\\..",
    };

    for (const char* path : refused)
    {
        SCOPED_TRACE (path);
        auto io = createFileIO (*paths);
        EXPECT_EQ (CCPFileIO::failed, io->open (path, "rb"));
        EXPECT_EQ (CCPFileIO::failed, io->open (path, "wb"));
        EXPECT_EQ (CCPFileIO::failed, io->deleteFile (path));
        EXPECT_EQ (CCPFileIO::failed, io->deleteFolder (path));
        EXPECT_EQ (CCPFileIO::failed, io->createFolder (path, "x"));
        EXPECT_EQ (CCPFileIO::failed, io->createNewFolder (path, "x"));
        EXPECT_EQ (CCPFileIO::failed, io->renameInFolder (path, "a", "b"));
        // The other end of each of these two moves is a plain store path, and save\P0 exists, so
        // that the refusal has to come from the path being tried.
        EXPECT_EQ (CCPFileIO::failed, io->moveFolder ("save\\P0", path));
        EXPECT_EQ (CCPFileIO::failed, io->moveFolder (path, "save\\P9"));
        EXPECT_EQ (CCPFileIO::failed, io->countFiles (path));
    }

    // Names given for one folder cannot climb out of it either.
    for (const char* name : { "..", "..\\..\\outside", "x\\..\\..\\..\\outside" })
    {
        SCOPED_TRACE (name);
        auto io = createFileIO (*paths);
        // From save, "..\..\outside" goes up two levels, one above the data root;
        // "x\..\..\..\outside" first goes down into x and then up three, to the same place.
        EXPECT_EQ (CCPFileIO::failed, io->createFolder ("save", name));
        EXPECT_EQ (CCPFileIO::failed, io->renameInFolder ("save", "P0", name));
    }

    // Nothing reached the disk outside, and the store is as it was.
    EXPECT_EQ (juce::String ("kept"), outside.getChildFile ("keep").loadFileAsString());
    EXPECT_EQ ("Init", readBytes ("save/P0/NomPreset"));
    // x is the name that createFolder and createNewFolder were given in the loop above.
    EXPECT_FALSE (root.getChildFile ("x").exists());

    // The data root itself is never deleted, renamed or moved.
    auto io = createFileIO (*paths);
    // An empty store path stands for the data root itself.
    EXPECT_EQ (CCPFileIO::failed, io->deleteFolder (""));
    EXPECT_EQ (CCPFileIO::failed, io->deleteFolder ("save\\P0\\.."));
    EXPECT_TRUE (file ("save/P0/NomPreset").existsAsFile());

    // Without a data root every path is refused.
    CJuceFileIO rootless { juce::File() };
    // The same path does exist in the fixture's store, so only the empty root can be the cause of
    // the refusal.
    EXPECT_EQ (CCPFileIO::failed, rootless.open ("save\\P0\\NomPreset", "rb"));
}

TEST_F (FileIOTest, TextModeEndsLinesWithCarriageReturnAndLineFeed)
{
    // Three line feeds each gain a carriage return: 8 bytes go in, 11 come out.
    EXPECT_EQ (0, writeThroughLayer ("text", "w", "a b\nc\n\nd"));
    EXPECT_EQ ("a b\r\nc\r\n\r\nd", readBytes ("text"));

    // Binary mode, and every read, pass bytes unchanged: 0x0A included.
    const std::string record ("NBSB\x00\x02\x0a\x0d", 8);
    // The record has a line feed at its seventh byte, so text mode would make nine bytes of these
    // eight. Its length is given by hand, as the zero byte would otherwise end the string after
    // "NBSB".
    EXPECT_EQ (0, writeThroughLayer ("record", "wb", record));
    EXPECT_EQ (record, readBytes ("record"));

    auto io = reading (record);
    char back[8] {};
    // One item of eight bytes, so the answer is 1 and not 8.
    EXPECT_EQ (1, io->read (back, 8, 1));
    EXPECT_EQ (record, std::string (back, 8));
    // True as soon as the last byte is taken; C's feof would turn true only after a read past the
    // end.
    EXPECT_TRUE (io->isAtEnd());
}

TEST_F (FileIOTest, ReadCountsWholeItemsAndReportsShortData)
{
    auto io = reading ("abc");
    char buffer[8] {};
    // Three bytes do not fill one item of four. The answer is endOfData and not a count of 0.
    EXPECT_EQ (CCPFileIO::endOfData, io->read (buffer, 4, 1));

    io = reading ("abcd");
    EXPECT_EQ (1, io->read (buffer, 4, 1));

    io = reading ("abcdef");
    EXPECT_EQ (3, io->read (buffer, 2, 3));

    auto closed = createFileIO (*paths);
    // On an object that was never opened the codes differ: read says noInput, write and readToken
    // say failed.
    EXPECT_EQ (CCPFileIO::noInput, closed->read (buffer, 1, 1));
    EXPECT_EQ (CCPFileIO::failed, closed->write ("x", 1, 1));
    EXPECT_EQ (CCPFileIO::failed, closed->readToken (buffer, 8));
}

TEST_F (FileIOTest, CloseTwiceReportsNothingOpen)
{
    auto io = reading ("x");
    EXPECT_EQ (CCPFileIO::isOpen, io->getState());
    EXPECT_EQ (0, io->close());
    EXPECT_EQ (CCPFileIO::isClosed, io->getState());
    EXPECT_EQ (CCPFileIO::notOpen, io->close());

    EXPECT_EQ (CCPFileIO::cannotOpen, io->open ("missing", "rb"));
    // The failed open leaves the object closed, so it can be used for another open, as below.
    EXPECT_EQ (CCPFileIO::isClosed, io->getState());

    // A folder is no file, to read or to write over.
    file ("save/P0/NomPreset").createDirectory();
    // Linux lets a folder be opened for reading and fails only at the read, so the refusal at open
    // is more than the system gives by itself.
    EXPECT_EQ (CCPFileIO::cannotOpen, io->open ("save\\P0\\NomPreset", "rb"));
    // Refused at open already, before any content is taken that could not be put in the folder's
    // place.
    EXPECT_EQ (CCPFileIO::cannotOpen, io->open ("save\\P0\\NomPreset", "wb"));
    EXPECT_TRUE (file ("save/P0/NomPreset").isDirectory());
}

// The range is narrower than the name says: '{', '|', '}' and '~' are printable ASCII, but lie
// above 'z' and so part words just as spaces, line ends and bytes from 0x80 on do.
TEST_F (FileIOTest, WordsAreRunsOfPrintableBytes)
{
    struct Case
    {
        std::string bytes;
        std::vector<std::string> words;   // then the end
    };

    // Lengths are given where the bytes hold a zero or values above ASCII. In the fifth case seven
    // bytes are written out and the eighth is the literal's own closing zero, which ends the word
    // "z".
    const Case cases[] = {
        { "Bass Lead", { "Bass", "Lead" } },
        { "  \r\n\t Pads\r\n", { "Pads" } },
        { "Last", { "Last" } },                                   // no line end after it
        { "a{b|c}d~e", { "a", "b", "c", "d", "e" } },             // bytes above 'z' part words
        { std::string ("x\x80\xff" "y\xc3\xa9z", 8), { "x", "y", "z" } },
        { std::string ("Name\0rest", 9), { "Name", "rest" } },    // a zero byte ends the word
        { "   \r\n\n ", {} },
        { "", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bytes);
        auto io = reading (c.bytes);
        char word[64];

        for (const auto& expected : c.words)
        {
            ASSERT_EQ (0, io->readToken (word, sizeof (word)));
            EXPECT_EQ (expected, word);
        }

        // At the end the buffer is emptied too, so that a caller who overlooks the code does not
        // take the last word twice.
        EXPECT_EQ (CCPFileIO::endOfData, io->readToken (word, sizeof (word)));
        EXPECT_STREQ ("", word);
    }

    // A zero byte before any word gives an empty word, and the file goes on.
    auto io = reading (std::string ("  \0Next", 7));
    char word[16];
    // The spaces are skipped, then the zero ends a word that has no bytes yet. An empty word with
    // code 0 is therefore not the end of the file; only endOfData is.
    EXPECT_EQ (0, io->readToken (word, sizeof (word)));
    EXPECT_STREQ ("", word);
    EXPECT_EQ (0, io->readToken (word, sizeof (word)));
    EXPECT_STREQ ("Next", word);
}

TEST_F (FileIOTest, AWordLongerThanTheBufferIsCutAndTheRestDropped)
{
    auto io = reading (std::string (600, 'w') + " next");
    char word[512];
    // The marks show how far readToken writes: with size 8 it may fill word[0] to word[7], so
    // word[8] must still be '#'.
    std::memset (word, '#', sizeof (word));

    // Seven letters and the closing zero fill the eight bytes. The other 593 letters are read and
    // dropped, or the next call would return more of them instead of "next".
    EXPECT_EQ (0, io->readToken (word, 8));
    EXPECT_STREQ ("wwwwwww", word);
    EXPECT_EQ ('#', word[8]) << "nothing written past the buffer";
    EXPECT_EQ (0, io->readToken (word, sizeof (word)));
    EXPECT_STREQ ("next", word);
    // A size of 0 leaves no room even for the closing zero.
    EXPECT_EQ (CCPFileIO::failed, io->readToken (word, 0));
    EXPECT_EQ (CCPFileIO::failed, io->readToken (nullptr, 8));
}

TEST_F (FileIOTest, NumbersReadWithoutTheProcessLocale)
{
    auto io = reading ("WIDTH_OSC1 5.000000e-01\n-2.5e+00 abc\n1e99 7");
    char word[32];
    float value = -1.0f;

    ASSERT_EQ (0, io->readToken (word, sizeof (word)));
    EXPECT_EQ (0, io->readFloat (value));
    EXPECT_EQ (0.5f, value);
    EXPECT_EQ (0, io->readFloat (value));
    EXPECT_EQ (-2.5f, value);
    // The code is 0 for "abc" as well: a caller cannot tell a word that is no number from a
    // written 0. The word is used up, so the next call goes on to 1e99.
    EXPECT_EQ (0, io->readFloat (value));
    EXPECT_EQ (0.0f, value) << "a word that is not a number reads 0";
    EXPECT_EQ (0, io->readFloat (value));
    EXPECT_EQ (0.0f, value) << "out of float range reads 0";

    // The last value of a file without a line end after it is still read.
    EXPECT_EQ (0, io->readFloat (value));
    EXPECT_EQ (7.0f, value);
    // At the end the value is left alone, so it still holds the 7 read before.
    EXPECT_EQ (CCPFileIO::endOfData, io->readFloat (value));
    EXPECT_EQ (7.0f, value);
}

TEST_F (FileIOTest, IntegersTakeTheRestOfTheLine)
{
    auto io = reading ("42 and more\n\n-7\r\nx\n");
    int value = -1;

    EXPECT_EQ (0, io->readInt (value));
    EXPECT_EQ (42, value);
    // An empty line gives the same code as the end of the file, but is used up: the next call
    // reads -7. A caller that stops at the first endOfData may therefore miss lines after it.
    EXPECT_EQ (CCPFileIO::endOfData, io->readInt (value)) << "an empty line";
    EXPECT_EQ (0, io->readInt (value));
    EXPECT_EQ (-7, value);
    EXPECT_EQ (0, io->readInt (value));
    EXPECT_EQ (0, value) << "a line without a number";
    EXPECT_EQ (CCPFileIO::endOfData, io->readInt (value));

    io = reading ("# comment line\nValue");
    char word[16];
    EXPECT_EQ (0, io->skipLine());
    EXPECT_EQ (0, io->readToken (word, sizeof (word)));
    EXPECT_STREQ ("Value", word);
}

TEST_F (FileIOTest, PositionAndSeek)
{
    auto io = reading ("one two");
    char word[8];
    juce::int64 position = -1;

    ASSERT_EQ (0, io->readToken (word, sizeof (word)));
    EXPECT_EQ (0, io->getPosition (position));
    // The three letters and the space that ended the word: a word's delimiter is used up with it.
    EXPECT_EQ (4, position);
    EXPECT_EQ (0, io->seek (0));
    ASSERT_EQ (0, io->readToken (word, sizeof (word)));
    EXPECT_STREQ ("one", word);
    EXPECT_EQ (CCPFileIO::failed, io->seek (-1));
}

TEST_F (FileIOTest, ListingsAreSortedAndBounded)
{
    for (const char* name : { "e", "B2", "a", "P10", "P9" })
        writeBytes (juce::String ("save/") + name, "x");
    for (const char* name : { "P1", "P0" })
        file (juce::String ("save/") + name).createDirectory();

    auto io = createFileIO (*paths);
    EXPECT_EQ (5, io->countFiles ("save"));
    EXPECT_EQ (2, io->countFolders ("save"));

    CCPFileIO::EntryName names[7];
    // The answer is the number of files there are, 5, though only the two that fit the given limit
    // are filled in. A caller has to stop at the smaller of the two numbers when it goes through
    // names.
    ASSERT_EQ (5, io->listFiles ("save", 2, names));
    EXPECT_STREQ ("B2", names[0]);
    EXPECT_STREQ ("P10", names[1]);

    ASSERT_EQ (7, io->listEntries ("save", 7, names));
    // Byte order: capitals come before small letters, and P10 before P9, as '1' is below '9'.
    // Files and folders are mixed.
    const char* expected[] = { "B2", "P0", "P1", "P10", "P9", "a", "e" };
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ (expected[i], names[i]);

    ASSERT_EQ (2, io->listFolders ("save", 7, names));
    EXPECT_STREQ ("P0", names[0]);

    // The failures differ: no array to fill is noInput, while a missing folder, or a file in a
    // folder's place, is failed.
    EXPECT_EQ (CCPFileIO::noInput, io->listFiles ("save", 2, nullptr));
    EXPECT_EQ (CCPFileIO::failed, io->listFiles ("missing", 2, names));
    EXPECT_EQ (CCPFileIO::failed, io->countFolders ("save\\a"));

    // A link is no entry, whatever it leads to; nor is a FIFO.
    ASSERT_TRUE (file ("save/P0").createSymbolicLink (file ("save/L"), false));
    // M leads to a file and L to a folder, so a listing that followed links would count one more
    // of each.
    ASSERT_TRUE (file ("save/a").createSymbolicLink (file ("save/M"), false));
    // Opening a FIFO to read it can block until something writes to it, which is why one in the
    // store must not pass for a file.
    ASSERT_EQ (0, ::mkfifo (file ("save/F").getFullPathName().toRawUTF8(), 0644));
    EXPECT_EQ (2, io->listFolders ("save", 7, names));
    EXPECT_EQ (5, io->listFiles ("save", 7, names));
    EXPECT_EQ (7, io->listEntries ("save", 7, names));
    EXPECT_EQ (5, io->countFiles ("save"));
    EXPECT_EQ (2, io->countFolders ("save"));
}

// The order of the events is compared, not just their presence. A sync of the folder before the
// rename would not cover the rename, and a rename before the file's sync could put an empty file
// in place.
TEST_F (FileIOTest, WhatIsWrittenReachesTheDiskBeforeItReplacesWhatStood)
{
    // After a power cut a file holds its old content or its new one, never nothing: the new
    // content is on the disk before the rename puts it in place, and the folder, which holds
    // the rename, follows it there.
    struct Case
    {
        const char* name;
        std::function<void()> step;
        std::vector<std::string> events;
    };

    // For the move, two folders change, so both are synced: first the one that gains the entry,
    // then the one that loses it. A folder made or renamed has no content of its own to sync, only
    // its parent.
    const Case cases[] = {
        { "a name file rewritten through the layer",
          [&] { EXPECT_EQ (0, writeThroughLayer ("save\\P0\\NomPreset", "w", "New")); },
          { "sync save/P0/NomPreset.<own>.tmp", "rename save/P0/NomPreset.<own>.tmp -> save/P0/NomPreset", "sync save/P0" } },
        { "a small file of the product's own replaced",
          [&] { EXPECT_TRUE (os::replaceOwnFile (dataRoot.getFullPathName().toStdString(), "prefs.xml", "new")); },
          { "sync prefs.xml.<own>.tmp", "rename prefs.xml.<own>.tmp -> prefs.xml", "sync ." } },
        { "a folder made",
          [&] { EXPECT_EQ (0, createFileIO (*paths)->createFolder ("save", "P1")); },
          { "sync save" } },
        { "a folder renamed",
          [&] { EXPECT_EQ (0, createFileIO (*paths)->renameInFolder ("save", "P0", "0")); },
          { "rename save/P0 -> save/0", "sync save" } },
        { "a folder moved",
          [&] { EXPECT_EQ (0, createFileIO (*paths)->moveFolder ("save\\P0\\B0", "moved")); },
          { "rename save/P0/B0 -> moved", "sync .", "sync save/P0" } },
    };

    // The recorded paths of descriptors come from /proc/self/fd, where links are resolved. The
    // prefix has to be resolved as well, or it would not match when the data root is reached
    // through a link.
    const auto prefix = std::filesystem::canonical (dataRoot.getFullPathName().toStdString()).string();

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The steps rename and move folders of the store, so each case starts from a tree built
        // anew.
        dataRoot.deleteRecursively();
        writeBytes ("save/P0/NomPreset", "Old");
        writeBytes ("save/P0/B0/NomBanque", "Sub");
        writeBytes ("prefs.xml", "old");

        // Made after the setup, so that the setup's own writes are not among the events.
        test::DiskSyncWatch watch;
        c.step();
        // With the slash, "sync <root>/save" becomes "sync save". The data root itself is recorded
        // without a slash after it and so stays whole; the loop below turns it into "sync .".
        auto events = watch.events (prefix + "/");

        // Each writer's temporary file has a name of its own: "<file>.<process>-<count>-<random>.tmp".
        const std::regex ownTemporary (R"(\.[0-9]+-[0-9]+-[0-9a-f]+\.tmp)");

        for (auto& event : events)
        {
            if (event == "sync " + prefix)
                event = "sync .";

            // The name differs on each run: "prefs.xml.812-3-9fa0.tmp", say, becomes
            // "prefs.xml.<own>.tmp".
            event = std::regex_replace (event, ownTemporary, ".<own>.tmp");
        }

        EXPECT_EQ (c.events, events);
    }
}

TEST_F (FileIOTest, FoldersAreCreatedRenamedMovedAndDeleted)
{
    auto io = createFileIO (*paths);
    ASSERT_EQ (0, io->createFolder ("save\\P0", "B0"));
    writeBytes ("save/P0/B0/NomBanque", "Main");
    ASSERT_EQ (0, io->createFolder ("save\\P1", "B0"));
    writeBytes ("save/P1/B0/NomBanque", "Other");

    EXPECT_EQ (0, io->renameInFolder ("save\\P0", "B0", "3"));
    EXPECT_EQ ("Main", readBytes ("save/P0/3/NomBanque"));
    EXPECT_EQ (CCPFileIO::failed, io->renameInFolder ("save\\P0", "B0", "4")) << "nothing to rename";
    EXPECT_EQ (CCPFileIO::failed, io->renameInFolder ("save", "P0", "P1")) << "onto a folder that holds something";
    // P1\B1 would lie inside the data root, but the new name may not lead out of the folder given.
    EXPECT_EQ (CCPFileIO::failed, io->renameInFolder ("save\\P0", "3", "..\\P1\\B1"));

    // A move takes the content along, and never lands on or merges into an existing folder.
    EXPECT_EQ (0, io->moveFolder ("save\\P0\\3", "save\\P1\\B1"));
    EXPECT_EQ ("Main", readBytes ("save/P1/B1/NomBanque"));
    EXPECT_FALSE (file ("save/P0/3").exists());
    EXPECT_EQ (CCPFileIO::alreadyThere, io->moveFolder ("save\\P1\\B1", "save\\P1\\B0"));
    // The missing parent P7 is not made on the way.
    EXPECT_EQ (CCPFileIO::failed, io->moveFolder ("save\\P1\\B1", "save\\P7\\B0")) << "no parent there";
    EXPECT_EQ (CCPFileIO::failed, io->moveFolder ("save\\P1", "save\\P1\\B1\\inside"));
    EXPECT_EQ (CCPFileIO::failed, io->moveFolder ("save\\P1\\B1\\NomBanque", "save\\P1\\B2")) << "files are not folders";
    EXPECT_EQ ("Other", readBytes ("save/P1/B0/NomBanque"));

    EXPECT_EQ (0, io->deleteFile ("save\\P1\\B1\\NomBanque"));
    // Deleting twice gives 0 twice, so a caller may repeat a deletion that was cut short.
    EXPECT_EQ (0, io->deleteFile ("save\\P1\\B1\\NomBanque")) << "nothing there is no failure";
    EXPECT_EQ (0, io->deleteFile ("save\\P1\\B1")) << "an empty folder goes too";
    EXPECT_FALSE (file ("save/P1/B1").exists());
    // P1 still holds B0 with its name file. deleteFolder below is the call that takes the content
    // along.
    EXPECT_EQ (CCPFileIO::failed, io->deleteFile ("save\\P1")) << "a folder with content stays";

    EXPECT_EQ (0, io->deleteFolder ("save\\P1"));
    EXPECT_FALSE (file ("save/P1").exists());
}

TEST_F (FileIOTest, AWriteReplacesTheFileOnlyWhenItCompletes)
{
    writeBytes ("save/P0/B0/I0/Parametres", "old content");

    // Until close, the old content stands; close puts the new one in its place.
    {
        auto io = createFileIO (*paths);
        ASSERT_EQ (0, io->open ("save\\P0\\B0\\I0\\Parametres", "wb"));
        ASSERT_EQ (0, io->write ("new", 1, 3));
        // A flush does not put the new content in place; only close does.
        io->flush();
        EXPECT_EQ ("old content", readBytes ("save/P0/B0/I0/Parametres"));
        EXPECT_EQ (0, io->close());
    }
    EXPECT_EQ ("new", readBytes ("save/P0/B0/I0/Parametres"));

    // A write abandoned without close, as by a caller that gave up half way, changes nothing.
    {
        auto io = createFileIO (*paths);
        ASSERT_EQ (0, io->open ("save\\P0\\B0\\I0\\Parametres", "wb"));
        // The block ends here without a close, so the object's destructor has to drop the
        // half-written content and its temporary file.
        ASSERT_EQ (0, io->write ("half", 1, 4));
    }
    EXPECT_EQ ("new", readBytes ("save/P0/B0/I0/Parametres"));
    EXPECT_EQ (std::vector<std::string> {}, strayEntries()) << "no temporary file is left";
}

TEST_F (FileIOTest, AWriteThatFailsHalfWayLeavesTheOldFile)
{
    const std::string old (300, 'o');
    writeBytes ("save/P0/B0/I0/Parametres", old);

    // The system refuses every byte past the first 100 of a file, as a full disk would.
    int closed = 0;
    test::withFileSizeLimit (100, [&] {
        auto io = createFileIO (*paths);
        EXPECT_EQ (0, io->open ("save\\P0\\B0\\I0\\Parametres", "wb"));
        const std::string content (200, 'n');
        // The first 100 bytes just fit the limit and the next 100 do not. Both results are ignored
        // on purpose: a caller that looks only at close must still learn of the failure.
        io->write (content.data(), 1, 100);
        io->write (content.data() + 100, 1, 100);
        closed = io->close();
    });

    EXPECT_EQ (CCPFileIO::streamError, closed);
    EXPECT_EQ (old, readBytes ("save/P0/B0/I0/Parametres"));
    EXPECT_EQ (std::vector<std::string> {}, strayEntries());
}

TEST_F (FileIOTest, AFailedWriteIsReportedOnceWhereItFailsAndACommandOfTheUsersKeepsItsReason)
{
    // The layer holds 4,096 bytes before the system sees them: a larger content fails at a
    // write, a smaller one at the close.
    struct Case
    {
        const char* name;
        std::size_t size;
        int written;
        /** Whether the failure is told by then: a caller may drop the file unclosed. */
        bool toldAtWrite;
    };

    // 10,000 bytes exceed the 4,096 that are held back, so the system sees some of them, and
    // refuses, during write. 200 bytes are all held until close, so write still answers ok.
    const Case cases[] = {
        { "at a write", 10000, CCPFileIO::streamError, true },
        { "at the close", 200, CCPFileIO::ok, false },
    };

    const auto target = file ("save/P0/B0/I0/Parametres");

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeBytes ("save/P0/B0/I0/Parametres", "old");
        test::CapturingLogger log;
        // Set up before the write and asked after it: explain gets the reason of a failure that
        // happened while the command lived.
        PresetManager::UserCommand command;
        int written = 0, closed = 0;
        bool toldAtWrite = false;

        // The system refuses every byte past the first 100 of a file, as a full disk would.
        test::withFileSizeLimit (100, [&] {
            auto io = createFileIO (*paths);
            ASSERT_EQ (0, io->open ("save\\P0\\B0\\I0\\Parametres", "wb"));
            const std::string content (c.size, 'n');
            written = io->write (content.data(), 1, (int) content.size());
            // Taken before close, to tell a failure logged at the write from one logged at the
            // close.
            toldAtWrite = log.messages.size() == 1;
            closed = io->close();
        });

        EXPECT_EQ (c.written, written);
        EXPECT_EQ (c.toldAtWrite, toldAtWrite);
        // close answers streamError in both cases, also when write has reported the failure
        // already; only the log line is not repeated.
        EXPECT_EQ (CCPFileIO::streamError, closed);
        EXPECT_EQ ("old", readBytes ("save/P0/B0/I0/Parametres"));
        EXPECT_EQ (std::vector<std::string> {}, strayEntries());

        // One line in the log, with the file and the system's reason; the command's answer
        // has the reason and the folder.
        EXPECT_EQ (1, log.messages.size()) << log.messages.joinIntoString ("\n");
        EXPECT_EQ ("Could not write the preset store's file " + target.getFullPathName() + " (File too large)", log.messages[0]);
        CommandResult result;
        // Set by hand, as the test calls the layer directly and no command of the manager's gives
        // a status.
        result.store = StoreStatus::filesFailed;
        command.explain (result);
        EXPECT_EQ (EFBIG, result.error);
        EXPECT_EQ (target.getParentDirectory(), result.concerned);
    }
}

TEST_F (FileIOTest, ARenameTheSystemRefusesLeavesTheOldFileAndSaysSo)
{
    // The new content is whole on the disk, but the rename that would put it in the file's
    // place fails: the writer answers so, and the file keeps its old content.
    struct Case
    {
        const char* name;
        const char* path;
        /** Writes "new" in place of the file at path: true when the writer says it did. */
        std::function<bool()> write;
    };

    const Case cases[] = {
        { "a replacement file", "save/P0/NomPreset",
          [&] {
              // The replacement works relative to an open folder, so it gets a descriptor of
              // save/P0 and the bare file name, and its rename goes through one of the replaced
              // calls.
              os::ReplacementFile replacement (FileDescriptor (::open (file ("save/P0").getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)),
                                               "NomPreset");
              // The write must succeed here: only commit, which does the rename, is to fail.
              EXPECT_TRUE (replacement.write ("new", 3));
              const bool committed = replacement.commit();
              EXPECT_EQ (EIO, replacement.getError());
              return committed;
          } },
        { "a store file written through the layer", "save/P0/NomPreset",
          [&] {
              const int closed = writeThroughLayer ("save\\P0\\NomPreset", "wb", "new");
              EXPECT_EQ (CCPFileIO::streamError, closed);
              return closed == CCPFileIO::ok;
          } },
        { "a small file of the product's own", "prefs.xml",
          [&] {
              const auto written = os::replaceOwnFile (dataRoot.getFullPathName().toStdString(), "prefs.xml", "new");
              EXPECT_EQ (EIO, written.error);
              return written.written;
          } },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        dataRoot.deleteRecursively();
        writeBytes (c.path, "old");

        // Starts as true, so that the check below fails unless the writer really answers false.
        bool written = true;
        {
            // With only the error given, no rename passes first and all are refused until the
            // block ends. The block is kept to the write alone, so that the checks and the next
            // case's setup run on a disk that works again.
            const test::RefusedRenames refused (EIO);
            written = c.write();
        }

        EXPECT_FALSE (written);
        EXPECT_EQ ("old", readBytes (c.path));

        std::vector<std::string> temporaries;
        // Searched through the whole data root, as the cases write in different folders.
        for (const auto& entry : dataRoot.findChildFiles (juce::File::findFiles, true, "*.tmp"))
            temporaries.push_back (entry.getRelativePathFrom (dataRoot).toStdString());
        EXPECT_EQ (std::vector<std::string> {}, temporaries) << "no temporary file is left";
    }
}

} // namespace
