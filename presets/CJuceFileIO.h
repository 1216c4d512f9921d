#pragma once

#include "CCPFileIO.h"
#include "FileReplacement.h"

namespace vornix {

/**
    The file layer on JUCE files and streams. Reading goes through a 4,096-byte buffer;
    writing goes to a FileReplacement, so the file on disk keeps its old content until close
    completes the new one, and keeps it for good when a write fails or the object is deleted
    without close.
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
    int openAbsolute (const juce::File& file, const char* mode) override;
    int close() override;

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
    int deleteFolder (const juce::String& path) override;
    int renameInFolder (const juce::String& folder, const juce::String& oldName, const juce::String& newName) override;
    int moveFolder (const juce::String& source, const juce::String& destination) override;

    int countFiles (const juce::String& folder) override;
    int countFolders (const juce::String& folder) override;
    int listFiles (const juce::String& folder, int capacity, EntryName* names) override;
    int listFolders (const juce::String& folder, int capacity, EntryName* names) override;
    int listEntries (const juce::String& folder, int capacity, EntryName* names) override;

    juce::File getDataRoot() const override { return root; }

    /** The file a store path names: its "\" become "/", and it must stay inside root. A
        null File for a path that is absolute, holds a ".." part or leaves root. */
    static juce::File resolve (const juce::File& root, const juce::String& path);

private:
    /** resolve on this object's root. */
    juce::File resolve (const juce::String& path) const { return resolve (root, path); }
    /** resolve, refusing the data root itself: what a path names to change on disk. */
    juce::File resolveEntry (const juce::String& path) const;
    /** The word scan of readToken; endedAtZero tells whether a zero byte (or the end of the
        file) stopped it. */
    int scanWord (char* buffer, int capacity, bool& endedAtZero);
    int count (const juce::String& folder, int kinds);
    int list (const juce::String& folder, int kinds, int capacity, EntryName* names);

    juce::File root;
    std::unique_ptr<FileReplacement> output;
    bool textOutput = false;
    std::unique_ptr<juce::BufferedInputStream> input;
    int state = isClosed;
};

} // namespace vornix
