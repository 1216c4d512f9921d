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
    recorded as reaching the disk. The first passing renames go through, and after the
    refused ones (all of them when refused is negative) the others do too: a disk that
    refuses for a while. Refusing all from some rename on leaves the folders as a crash
    after the renames before it does, as nothing is undone.
*/
class RefusedRenames
{
public:
    explicit RefusedRenames (int error, int passing = 0, int refused = -1);
    ~RefusedRenames();

    RefusedRenames (const RefusedRenames&) = delete;
    RefusedRenames& operator= (const RefusedRenames&) = delete;
};

} // namespace vornix::test
