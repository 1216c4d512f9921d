#include "ParameterFileReader.h"

#include "CCPFileIO.h"
#include "NumberText.h"
#include "WordScan.h"

#include "NoFollowFiles.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace vornix {

namespace {

/** Numbers and the start of a line that readInt looks at; a number never needs more. */
constexpr int numberCapacity = 256;

bool isBlank (char c) noexcept
{
    return c == ' ' || c == '\t';
}

} // namespace

ParameterFileReader::~ParameterFileReader()
{
    close();
}

bool ParameterFileReader::open (const char* folder, const char* path) noexcept
{
    close();

    if (folder == nullptr || path == nullptr)
        return false;

    const int start = ::open (folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (start < 0)
        return false;

    descriptor = noFollow::openFileForReading (start, path, CCPFileIO::maxParameterFileSize);
    unread = CCPFileIO::maxParameterFileSize;
    ::close (start);
    return descriptor >= 0;
}

void ParameterFileReader::close() noexcept
{
    if (descriptor >= 0)
        ::close (descriptor);

    descriptor = -1;
    position = filled = 0;
    atEnd = failed = false;
}

bool ParameterFileReader::fill() noexcept
{
    // A file that grew past the limit since it was opened ends at the limit.
    if (descriptor < 0 || atEnd || unread <= 0)
        return false;

    for (;;)
    {
        const auto count = ::read (descriptor, buffer.data(), (size_t) std::min<long long> ((long long) buffer.size(), unread));

        if (count > 0)
        {
            position = 0;
            filled = (int) count;
            unread -= count;
            return true;
        }

        if (count < 0 && errno == EINTR)
            continue;

        failed = count < 0;
        atEnd = true;
        return false;
    }
}

char ParameterFileReader::readByte() noexcept
{
    if (position >= filled && ! fill())
        return 0;

    return buffer[(size_t) position++];
}

bool ParameterFileReader::isExhausted() noexcept
{
    return position >= filled && ! fill();
}

int ParameterFileReader::readToken (char* word, int capacity) noexcept
{
    if (descriptor < 0 || word == nullptr || capacity <= 0)
        return CCPFileIO::failed;

    bool endedAtZero = false;

    if (scanWord ([this] { return readByte(); }, word, capacity, endedAtZero))
        return CCPFileIO::ok;

    return isExhausted() ? CCPFileIO::endOfData : CCPFileIO::ok;
}

int ParameterFileReader::readFloat (float& value) noexcept
{
    if (descriptor < 0)
        return CCPFileIO::failed;

    char word[numberCapacity];
    bool endedAtZero = false;

    if (! scanWord ([this] { return readByte(); }, word, numberCapacity, endedAtZero))
        return CCPFileIO::endOfData;

    value = (float) NumberText::parseDouble (word, 0.0);
    return CCPFileIO::ok;
}

int ParameterFileReader::readInt (int& value) noexcept
{
    if (descriptor < 0)
        return CCPFileIO::failed;

    // The line ends at a line feed, a carriage return (with a line feed after it) or a zero
    // byte; only its start can hold the number.
    char line[numberCapacity];
    int stored = 0;
    bool empty = true;

    for (;;)
    {
        const char c = readByte();

        if (c == 0 || c == '\n')
            break;

        if (c == '\r')
        {
            if (! isExhausted() && buffer[(size_t) position] == '\n')
                ++position;
            break;
        }

        // Leading blanks are not kept, so no indent can push the number out of reach.
        if ((stored > 0 || ! isBlank (c)) && stored < numberCapacity - 1)
            line[stored++] = c;

        empty = false;
    }

    if (empty)
        return CCPFileIO::endOfData;

    line[stored] = 0;
    value = NumberText::parseInt (line, 0);
    return CCPFileIO::ok;
}

int ParameterFileReader::skipLine() noexcept
{
    if (descriptor < 0)
        return CCPFileIO::noInput;

    int ignored = 0;
    readInt (ignored);
    return CCPFileIO::ok;
}

} // namespace vornix
