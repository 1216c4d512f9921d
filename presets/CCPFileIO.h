#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace vornix {

class ProductPaths;

/**
    The one way the preset store reaches its files: name files, parameter files, the store
    index and bank files. An object opens one file at a time, reads or writes it, and lists,
    creates, renames and deletes files and folders.

    Paths are store paths: relative to the product's data root, with "\" between their
    parts. A path that is absolute, holds a ".." part or leads outside the data root is
    refused with failed, whatever the operation: names that come from files never reach
    the disk beyond the store.

    Below the data root nothing is followed through a symbolic link: every part of a path
    must be a plain folder, only regular files are opened, and a link, FIFO, device or
    socket is neither listed nor opened, written, renamed or deleted through. A file to be
    read is opened without waiting and refused when it is larger than the store ever writes
    (maxParameterFileSize, maxReadFileSize; for a bank file the largest that a bank of the
    store makes, bankFile::maxFileSize).

    Every operation answers 0 (or a count) for success and a negative Status for failure.
    Objects are short-lived and used by one thread at a time: create one with createFileIO,
    work, close, delete.
*/
class CCPFileIO
{
public:
    enum Status
    {
        ok = 0,
        /** The file cannot be opened or created. */
        cannotOpen = -1,
        /** No file is open for reading, or no destination was given. */
        noInput = -14,
        /** close with no file open. */
        notOpen = -20,
        /** The operation failed or was refused: no file open, a null or refused argument,
            or the system declined the folder or file operation. */
        failed = -21,
        /** Fewer bytes than asked for, or no word where one was asked for. */
        endOfData = -27,
        /** A write did not reach the file. */
        streamError = -29,
        /** A folder to be made new (createNewFolder) found something standing at its name
            already: a folder, a file or a link, which was left as it is. */
        alreadyThere = -30
    };

    enum State
    {
        isOpen = 0,
        isClosed = 2
    };

    /** The largest preset parameter file ("Parametres") read. A full one, every curve
        written, is about 22 KB: this leaves ten times that for comments and attributes,
        and bounds what a MIDI program change reads on the audio thread to a few
        milliseconds. */
    static constexpr juce::int64 maxParameterFileSize = 256 * 1024;
    /** The largest other file of the store read (a name file, a file of its root): far above
        anything the store writes there. */
    static constexpr juce::int64 maxReadFileSize = 64 * 1024 * 1024;

    /** The size of one listed entry name, terminator included. */
    static constexpr int entryNameSize = 256;
    using EntryName = char[entryNameSize];

    virtual ~CCPFileIO() = default;

    /** Opens the store file at path. A mode holding "w" writes a new content for the file
        (with "b" byte for byte, else as text: every line feed becomes a carriage return and
        a line feed); the file on disk changes only when close completes the new content.
        Any other mode reads the file. 0, cannotOpen or failed. When a file cannot be
        opened, errno tells why, as the system's calls do: ENOENT it is missing, ELOOP it
        (or a folder on its way) is a link, ENODEV it is no regular file, EFBIG it is
        larger than the cap. */
    virtual int open (const juce::String& path, const char* mode) = 0;
    /** open for reading a file whose cap is the caller's: a small file of the product's own
        (os::ownFileLimits), or a bank file (bankFile::maxFileSize). A file larger than
        maxSize bytes is refused unread. */
    virtual int openForReading (const juce::String& path, juce::int64 maxSize) = 0;
    /** open for a file anywhere (a bank file the user chose in a file dialog); a link the
        user chose is followed, but what it leads to must be a regular file as well, of at
        most bankFile::maxFileSize bytes when it is read. */
    virtual int openAbsolute (const juce::File& file, const char* mode) = 0;
    /** Ends reading, or completes a write: the new content replaces the file at once, or,
        when any write failed, the file stays as it was and streamError is returned.
        notOpen when nothing was open. */
    virtual int close() = 0;
    /** Takes a write as far as it goes before close: every byte given is on the disk beside
        the file, which close then only puts in its place. A command that ends by replacing
        a file stages it before its other steps, so that a disk refusing the content
        refuses the command before anything changed. 0; streamError when any of it was
        refused (the file stays as it was, and close fails too); failed without a file
        open for writing. Nothing more can be written once it is staged. */
    virtual int stage() = 0;

    /** Writes size * count bytes: 0, failed without a file open for writing, streamError. */
    virtual int write (const void* data, int size, int count) = 0;
    /** Reads size * count bytes: count when all arrived, endOfData when fewer did, noInput
        without a file open for reading. */
    virtual int read (void* buffer, int size, int count) = 0;
    /** True when the file being read has no more bytes (or none is open). */
    virtual bool isAtEnd() = 0;

    /** Reads one word into buffer, at most capacity - 1 bytes and a terminator: bytes
        outside '!'..'z' are skipped, then bytes inside it are taken until one outside it
        (consumed) or the end; a zero byte ends the word, or gives an empty one when none
        has begun. The bytes of a longer word beyond the buffer are consumed and dropped.
        0 for a word; for an empty one endOfData at the end of the file, else 0. failed
        without a file open or a buffer. */
    virtual int readToken (char* buffer, int capacity) = 0;
    /** Reads one word as a decimal number (0 when the word is not one) into value: 0 when a
        word was read, also when the file ends right after it; endOfData without a word. */
    virtual int readFloat (float& value) = 0;
    /** Reads the rest of the current line; its leading integer (0 when it has none) goes to
        value. endOfData for an empty line. */
    virtual int readInt (int& value) = 0;
    /** Reads and drops the rest of the current line: 0, or noInput. */
    virtual int skipLine() = 0;
    /** The read position: 0, or failed. */
    virtual int getPosition (juce::int64& position) = 0;
    /** Moves the read position: 0, or failed. */
    virtual int seek (juce::int64 position) = 0;
    /** isOpen or isClosed. */
    virtual int getState() const = 0;
    /** Pushes buffered bytes of the file being written toward the disk. */
    virtual void flush() = 0;

    /** Deletes the file (or empty folder); nothing there counts as success. 0 or failed. */
    virtual int deleteFile (const juce::String& path) = 0;
    /** Creates parent\name, with any missing parents; a folder already there is taken as
        made. 0 or failed. */
    virtual int createFolder (const juce::String& parent, const juce::String& name) = 0;
    /** Makes parent\name as a new folder (missing parents made as createFolder makes
        them): 0 only when this call made it; alreadyThere, touching nothing, when anything
        (a folder, a file, a link) stands at that name; else failed. A new entry of the
        store is made only in a folder of its own, never in one that stood there. */
    virtual int createNewFolder (const juce::String& parent, const juce::String& name) = 0;
    /** Deletes the folder with everything in it. 0 or failed. */
    virtual int deleteFolder (const juce::String& path) = 0;
    /** Renames folder\oldName to folder\newName (each one name, not a path); a file or an
        empty folder at newName is replaced. 0 or failed. */
    virtual int renameInFolder (const juce::String& folder, const juce::String& oldName, const juce::String& newName) = 0;
    /** Moves the folder source, with its content, to destination, whose parent must exist:
        0; alreadyThere, moving nothing, when anything stands at destination; else failed. */
    virtual int moveFolder (const juce::String& source, const juce::String& destination) = 0;

    /** The number of regular files, or of plain sub-folders, in the folder; failed when it
        is none. */
    virtual int countFiles (const juce::String& folder) = 0;
    virtual int countFolders (const juce::String& folder) = 0;
    /** Copies the names of the folder's regular files (or plain sub-folders, or both),
        sorted byte by byte, into up to capacity entries of names; returns how many there
        are, which may exceed capacity. noInput without names, failed when the folder is
        none. */
    virtual int listFiles (const juce::String& folder, int capacity, EntryName* names) = 0;
    virtual int listFolders (const juce::String& folder, int capacity, EntryName* names) = 0;
    virtual int listEntries (const juce::String& folder, int capacity, EntryName* names) = 0;

    /** The data root that store paths start from. */
    virtual juce::File getDataRoot() const = 0;
};

/** A new file object (a CJuceFileIO) whose store paths start at the data root of paths. */
std::unique_ptr<CCPFileIO> createFileIO (const ProductPaths& paths);

/** The store path as the system writes paths, its parts joined by the system's own
    separator: the form a message shows the user. */
juce::String toSystemPath (const juce::String& storePath);

/** Right after an open of the store file at path failed: logs one line that says which
    file could not be read (toSystemPath), why (from errno), and what is used instead,
    unless the file is simply missing. */
void logUnreadFile (const juce::String& path, juce::int64 maxSize, const juce::String& instead);

} // namespace vornix
