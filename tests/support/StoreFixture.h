#pragma once

#include "StoreDump.h"
#include "TestFolders.h"

#include <CCPFileIO.h>
#include <PresetManager.h>
#include <ProductPaths.h>
#include <StoreFolders.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace vornix {

/** Test failures name a store's answer by its code. */
inline void PrintTo (StoreStatus status, std::ostream* os)
{
    *os << "store status " << statusCode (status);
}

} // namespace vornix

namespace vornix::test {

/** A bank to write straight to disk: its name, whether it is a factory bank, and its
    sub-banks with their presets' names. */
struct BankSpec
{
    std::string name;
    bool factory = false;
    std::vector<std::pair<std::string, std::vector<std::string>>> subBanks;
};

/**
    A fresh data root for the product, with helpers that write and read the store's files
    by plain file calls, apart from the code under test.
*/
class StoreFixture : public FreshXdgFolders
{
protected:
    StoreFixture()
        : paths (createProductPaths()),
          dataRoot (dataHome.getChildFile ("Quarvel").getChildFile ("Vornix2"))
    {
        dataRoot.createDirectory();
    }

    /** The file that a store path names. */
    juce::File file (const juce::String& storePath) const
    {
        return dataRoot.getChildFile (storePath.replaceCharacter ('\\', '/'));
    }

    void writeBytes (const juce::String& storePath, const std::string& bytes) const
    {
        auto f = file (storePath);
        f.getParentDirectory().createDirectory();

        // Plain writes: JUCE's streams wait for the disk on every file, which thousands of
        // fixture files cannot afford.
        std::FILE* out = std::fopen (f.getFullPathName().toRawUTF8(), "wb");
        ASSERT_NE (nullptr, out);
        EXPECT_EQ (bytes.size(), std::fwrite (bytes.data(), 1, bytes.size(), out));
        std::fclose (out);
    }

    std::string readBytes (const juce::String& storePath) const
    {
        juce::MemoryBlock block;
        file (storePath).loadFileAsData (block);
        return std::string (static_cast<const char*> (block.getData()), block.getSize());
    }

    /** Writes banks P0, P1, ... as a new entry's name files are written (the name alone; a
        factory bank's followed by " FACTORY"), each preset with an empty parameter file. */
    void writeTree (const std::vector<BankSpec>& banks) const
    {
        for (size_t b = 0; b < banks.size(); ++b)
        {
            const juce::String bank = "save\\P" + juce::String ((int) b);
            writeBytes (bank + "\\NomPreset", banks[b].name + (banks[b].factory ? " FACTORY" : ""));

            for (size_t s = 0; s < banks[b].subBanks.size(); ++s)
            {
                const juce::String subBank = bank + "\\B" + juce::String ((int) s);
                writeBytes (subBank + "\\NomBanque", banks[b].subBanks[s].first);

                for (size_t p = 0; p < banks[b].subBanks[s].second.size(); ++p)
                {
                    const juce::String preset = subBank + "\\I" + juce::String ((int) p);
                    writeBytes (preset + "\\NomInstrument", banks[b].subBanks[s].second[p]);
                    writeBytes (preset + "\\Parametres", {});
                }
            }
        }
    }

    /** True when the store path names a regular file reached through plain folders from
        the data root: no part of it is a link. */
    bool isStoreFile (const juce::String& storePath) const
    {
        namespace fs = std::filesystem;
        fs::path at (dataRoot.getFullPathName().toStdString());
        std::error_code error;

        for (const auto& part : juce::StringArray::fromTokens (storePath.replaceCharacter ('\\', '/'), "/", {}))
        {
            at /= part.toStdString();
            const auto status = fs::symlink_status (at, error);

            if (error || fs::is_symlink (status) || ! fs::exists (status))
                return false;
        }

        return fs::is_regular_file (fs::symlink_status (at, error));
    }

    /** The store as the folders hold it: one line per entry ("P0 Init USER", "P0 B0 Main",
        "P0 B0 I0 A"), counting each level from 0 up to the first folder without its name
        file (a regular file reached without a link). Names are read up to the first space
        or zero byte: test names hold neither. */
    std::vector<std::string> diskTree() const
    {
        std::vector<std::string> lines;

        for (int b = 0;; ++b)
        {
            const juce::String bank = "save\\P" + juce::String (b);
            if (! isStoreFile (bank + "\\NomPreset"))
                break;

            const auto words = nameWords (readBytes (bank + "\\NomPreset"));
            const std::string bankLine = "P" + std::to_string (b);
            lines.push_back (bankLine + " " + words.first + (words.second == "FACTORY" ? " FACTORY" : " USER"));

            for (int s = 0;; ++s)
            {
                const juce::String subBank = bank + "\\B" + juce::String (s);
                if (! isStoreFile (subBank + "\\NomBanque"))
                    break;

                const std::string subBankLine = bankLine + " B" + std::to_string (s);
                lines.push_back (subBankLine + " " + nameWords (readBytes (subBank + "\\NomBanque")).first);

                for (int p = 0;; ++p)
                {
                    const juce::String preset = subBank + "\\I" + juce::String (p);
                    if (! isStoreFile (preset + "\\NomInstrument"))
                        break;

                    lines.push_back (subBankLine + " I" + std::to_string (p) + " " + nameWords (readBytes (preset + "\\NomInstrument")).first);
                }
            }
        }

        return lines;
    }

    /** The manager's lists in the form of diskTree, numbered by position. */
    static std::vector<std::string> memoryTree (const PresetManager& manager) { return test::memoryTree (manager); }

    /** Every folder and file below the store root, by its path from there, sorted: what a
        command that changes nothing leaves as it was, to the last name file. */
    std::vector<std::string> storeContents() const
    {
        std::vector<std::string> entries;

        for (const auto& entry : file ("save").findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            entries.push_back (entry.getRelativePathFrom (file ("save")).toStdString());

        std::sort (entries.begin(), entries.end());
        return entries;
    }

    /** Every file and folder below the store path folder, by its path from there, with each
        file's bytes (a folder's path ends in "/" and has none): what a command that changes
        nothing leaves as it was, to the last byte. */
    std::map<std::string, std::string> contentsOf (const juce::String& folder) const
    {
        std::map<std::string, std::string> contents;
        const auto top = file (folder);

        for (const auto& entry : top.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        {
            const auto path = entry.getRelativePathFrom (top).toStdString();

            if (entry.isDirectory())
                contents[path + "/"] = {};
            else
                contents[path] = readBytes (folder + "/" + juce::String (path));
        }

        return contents;
    }

    /** Every file or folder under the store root whose name no store entry has: bare
        numbers, temporary files, folders put aside or staged; not the files that the store
        keeps at its root. */
    std::vector<std::string> strayEntries() const
    {
        std::vector<std::string> stray;

        for (const auto& entry : file ("save").findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        {
            const auto name = entry.getFileName();
            const bool numbered = name.length() > 1 && juce::String ("PBI").containsChar (name[0])
                                  && name.substring (1).containsOnly ("0123456789");
            const bool known = name == "NomPreset" || name == "NomBanque" || name == "NomInstrument" || name == "Parametres";

            const bool rootFile = entry.getParentDirectory() == file ("save")
                                  && std::any_of (std::begin (storeRootFiles), std::end (storeRootFiles),
                                                  [&name] (const char* rooted) { return name == rooted; });

            if (! numbered && ! known && ! rootFile)
                stray.push_back (entry.getRelativePathFrom (dataRoot).toStdString());
        }

        return stray;
    }

    /** Puts a symbolic link to target at the store path (replacing what stood there). */
    void link (const juce::String& path, const juce::String& target) const
    {
        const auto at = file (path);
        at.getParentDirectory().createDirectory();
        ::unlink (at.getFullPathName().toRawUTF8());
        ASSERT_EQ (0, ::symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8())) << path;
    }

    /** Puts a FIFO at the store path (replacing what stood there). */
    void fifo (const juce::String& path) const
    {
        const auto at = file (path);
        at.getParentDirectory().createDirectory();
        ::unlink (at.getFullPathName().toRawUTF8());
        ASSERT_EQ (0, ::mkfifo (at.getFullPathName().toRawUTF8(), 0644)) << path;
    }

    /** What lies at the store path, looked at without following it. */
    char kindAt (const juce::String& path) const
    {
        struct stat info {};

        if (::lstat (file (path).getFullPathName().toRawUTF8(), &info) != 0)
            return '-';

        return S_ISLNK (info.st_mode) ? 'l' : S_ISFIFO (info.st_mode) ? 'p' : S_ISDIR (info.st_mode) ? 'd' : S_ISREG (info.st_mode) ? 'f' : '?';
    }

    /** The access mode of what lies at the store path (not followed); -1 when nothing does. */
    int modeAt (const juce::String& path) const
    {
        struct stat info {};
        return ::lstat (file (path).getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
    }

    void setMode (const juce::String& path, int mode) const
    {
        ASSERT_EQ (0, ::chmod (file (path).getFullPathName().toRawUTF8(), (mode_t) mode)) << path;
    }

    std::unique_ptr<ProductPaths> paths;
    juce::File dataRoot;

private:
    static std::pair<std::string, std::string> nameWords (const std::string& bytes)
    {
        const auto end = bytes.find ('\0');
        const auto text = bytes.substr (0, end);
        const auto space = text.find (' ');

        if (space == std::string::npos)
            return { text, {} };

        return { text.substr (0, space), text.substr (space + 1) };
    }
};

} // namespace vornix::test
