#pragma once

#include "CCPFileIO.h"
#include "FileReplacement.h"

#include <optional>
#include <string>

namespace vornix {

/**
    The file layer on the system's files, walked without following links (noFollow), and
    JUCE streams. Reading goes through a 4,096-byte buffer; writing goes to a
    FileReplacement, so the file on disk keeps its old content until close completes the new
    one, and keeps it for good when a write fails or the object is deleted without close.
    A file or folder that the system refuses to store (a read-only or full disk, a folder
    not allowed) is reported where it fails (reportWriteFailure): at its open, its first
    failed write or its close, once for each file.
*/
class CJuceFileIO final : public CCPFileIO
{
public:
    /** An object whose store paths start at the data root of paths (resolved, not created). */
    explicit CJuceFileIO (const ProductPaths& paths);
    /** An object whose store paths start at root. */
    explicit CJuceFileIO (const juce::File& root);
    ~CJuceFileIO() override = default;

    int open (const juce::String& path, const char* mode) override;
    int openForReading (const juce::String& path, juce::int64 maxSize) override;
    int openAbsolute (const juce::File& file, const char* mode) override;
    int close() override;
    int stage() override;

    int write (const void* data, int size, int count) override;
    int read (void* buffer, int size, int count) override;
    bool isAtEnd() override;

    int readToken (char* buffer, int capacity) override;
    int readFloat (float& value) override;
    int readInt (int& value) override;
    int skipLine() override;
    int getPosition (juce::int64& position) override;
    int seek (juce::int64 position) override;
    int getState() const override { return state; }
    void flush() override;

    int deleteFile (const juce::String& path) override;
    int createFolder (const juce::String& parent, const juce::String& name) override;
    int createNewFolder (const juce::String& parent, const juce::String& name) override;
    int deleteFolder (const juce::String& path) override;
    int renameInFolder (const juce::String& folder, const juce::String& oldName, const juce::String& newName) override;
    int moveFolder (const juce::String& source, const juce::String& destination) override;

    int countFiles (const juce::String& folder) override;
    int countFolders (const juce::String& folder) override;
    int listFiles (const juce::String& folder, int capacity, EntryName* names) override;
    int listFolders (const juce::String& folder, int capacity, EntryName* names) override;
    int listEntries (const juce::String& folder, int capacity, EntryName* names) override;

    juce::File getDataRoot() const override { return root; }

private:
    /** A store path as a path below the data root ("/" between parts, "" for the root
        itself), or nothing for one that is absolute, climbs with "..", or has no root. */
    std::optional<std::string> relativePath (const juce::String& path) const;
    /** The folder at a relative path, walked without following links (with create, made
        where missing); invalid when it cannot be reached. */
    FileDescriptor openFolder (const std::string& relative, bool create = false) const;
    /** The folder holding the entry that a store path names, and the entry's name; false
        for the data root itself or a path that cannot be reached. */
    bool openEntry (const juce::String& path, FileDescriptor& folder, std::string& name) const;
    /** Removes the regular file or the folder at path (an empty one, or with all it holds
        when wholeTree), never following a link; nothing there is no failure. */
    int removeEntry (const juce::String& path, bool wholeTree);
    /** The word scan of readToken; endedAtZero tells whether a zero byte (or the end of the
        file) stopped it. */
    int scanWord (char* buffer, int capacity, bool& endedAtZero);
    /** True for a path that no operation takes: one outside the data root, or the root. */
    bool isRefused (const juce::String& path) const;
    /** Takes over a descriptor open for reading (cannotOpen for -1), or a new content. */
    int startReading (int descriptor, juce::int64 limit);
    /** open, reading no more than limit bytes of a file (the cap for its name when none). */
    int openWithLimit (const juce::String& path, const char* mode, std::optional<juce::int64> limit);
    /** Takes over a new content for target, or reports why it could not be made (what
        names the kind of file in the report). */
    int startWriting (std::unique_ptr<FileReplacement> replacement, const char* mode, const juce::File& target, const char* what);
    /** Reports that the file being written lost what was written of it (reportWriteFailure),
        the first time for this file: a failed write, or its close. */
    void reportOutputFailure();
    /** Reports the failed change of the entry at a relative path (reportWriteFailure) when
        errno says the system refuses to store anything; other failures are the caller's. */
    void reportRefusal (const std::string& relative) const;
    int count (const juce::String& folder, int kinds);
    int list (const juce::String& folder, int kinds, int capacity, EntryName* names);

    juce::File root;
    std::unique_ptr<FileReplacement> output;
    /** The file that output replaces, for the report of a failure. */
    juce::File outputFile;
    const char* outputKind = nullptr;
    bool outputFailureReported = false;
    bool textOutput = false;
    std::unique_ptr<juce::BufferedInputStream> input;
    int state = isClosed;
};

} // namespace vornix
