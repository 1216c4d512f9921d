#pragma once

#include <string>
#include <vector>

namespace vornix::test {

/**
    While an object lives, records on its thread what reaches the disk for good, in order:
    "sync <path>" for each fsync of a file or folder and "rename <from> -> <to>" for each
    rename, paths in full. The calls are the program's own (DiskSyncWatch.cpp replaces them
    for this test program) and go on to the system unchanged.
*/
class DiskSyncWatch
{
public:
    DiskSyncWatch();
    ~DiskSyncWatch();

    DiskSyncWatch (const DiskSyncWatch&) = delete;
    DiskSyncWatch& operator= (const DiskSyncWatch&) = delete;

    /** What was recorded, with prefix taken off every path. */
    std::vector<std::string> events (const std::string& prefix) const;
};

/**
    While an object lives, the system refuses every rename on its thread with the error
    given, as a full, failing or read-only disk does: nothing is renamed, and nothing is
    recorded as reaching the disk. The first passing renames go through: from then on, the
    folders stay as a crash after them leaves them for a caller that cannot undo them.
*/
class RefusedRenames
{
public:
    explicit RefusedRenames (int error, int passing = 0);
    ~RefusedRenames();

    RefusedRenames (const RefusedRenames&) = delete;
    RefusedRenames& operator= (const RefusedRenames&) = delete;
};

} // namespace vornix::test
