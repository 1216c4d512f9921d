#include "BankFile.h"

#include "CCPFileIO.h"
#include "ChunkStream.h"
#include "PresetBank.h"
#include "ProductPaths.h"
#include "StoreFolders.h"
#include "WordScan.h"

#include <cstring>
#include <limits>
#include <memory>
#include <string>

namespace vornix::bankFile {

namespace {

constexpr const char* kVersion = "0000";
constexpr int kWordCapacity = maxWordLength + 1;

//==============================================================================
// Writing

struct RecordWriter
{
    ChunkStream& stream;

    int text (const char* tag, const std::string& payload)
    {
        stream.setTag (tag);

        if (const int status = stream.setPayload (payload.data(), (int) payload.size()); status != ChunkStream::ok)
            return status;

        return stream.writeRecord();
    }

    int count (const char* tag, int value)
    {
        stream.setTag (tag);

        if (const int status = stream.setPayloadNumber (value); status != ChunkStream::ok)
            return status;

        return stream.writeRecord();
    }
};

int writePreset (RecordWriter& out, const Preset& preset)
{
    int status = out.text ("PRST", preset.getName());

    if (status == 0)
        status = out.count ("NBPA", preset.getParameterEntryCount());

    for (int i = 0; i < preset.getParameterEntryCount() && status == 0; ++i)
    {
        const PresetParameter* pair = preset.getParameterEntry (i);
        status = out.text ("PARA", pair->getName());

        if (status == 0)
            status = out.text ("PARV", pair->getValue());
    }

    out.stream.flush();
    return status;
}

int writeSubBank (RecordWriter& out, const PresetSubBank* subBank)
{
    if (subBank == nullptr || subBank->getName().empty())
        return -1;

    int status = out.text ("SBNK", subBank->getName());

    if (status == 0)
        status = out.count ("NBPR", subBank->getPresetCount());

    for (int p = 0; p < subBank->getPresetCount() && status == 0; ++p)
        status = writePreset (out, *subBank->getPreset (p));

    return status;
}

//==============================================================================
// The store's folders, read for an export

/** A preset from its folder: its name, and every pair of words of its parameter file
    but the header and comment lines. */
int loadPreset (CCPFileIO& io, const ProductPaths& paths, const juce::String& bankPath, int subBank, int index,
                PresetSubBank& into)
{
    const auto folder = presetFolderPath (paths, bankPath, subBank, index);
    auto preset = std::make_unique<Preset>();
    std::string name;

    if (const int status = readNameFile (io, joinStorePath (paths, folder, presetNameFile), name); status != CCPFileIO::ok)
        return status;

    preset->setName (name);

    if (const int status = io.open (joinStorePath (paths, folder, parameterFileName), "rb"); status != CCPFileIO::ok)
        return status;

    char word[kWordCapacity], value[kWordCapacity];

    while (io.readToken (word, kWordCapacity) == CCPFileIO::ok)
    {
        if (*word == 0)
            continue;

        if ((std::strcmp (word, "Nom") == 0 || *word == '#') && io.skipLine() == CCPFileIO::ok)
            continue;

        if (io.readToken (value, kWordCapacity) != CCPFileIO::ok || *value == 0)
            break;

        PresetParameter pair;
        pair.setName (word);
        pair.setValue (value);
        preset->addParameterEntry (std::move (pair));
    }

    io.close();
    into.addPreset (std::move (preset), bankPath, false);
    return 0;
}

/** A sub-bank from its folder, with every preset or with the one preset only (-1: all). */
int loadSubBank (CCPFileIO& io, const ProductPaths& paths, const juce::String& bankPath, int subBank, int onlyPreset,
                 PresetBank& into)
{
    auto loaded = std::make_unique<PresetSubBank> (paths);
    std::string name;

    if (const int status = readNameFile (io, joinStorePath (paths, subBankFolderPath (paths, bankPath, subBank), subBankNameFile), name);
        status != CCPFileIO::ok)
        return status;

    loaded->setName (name);
    const int first = onlyPreset >= 0 ? onlyPreset : 0;
    const int end = onlyPreset >= 0 ? onlyPreset + 1 : countPresetFolders (paths, bankPath, subBank);

    for (int p = first; p < end; ++p)
        if (const int status = loadPreset (io, paths, bankPath, subBank, p, *loaded); status != 0)
            return status;

    into.addSubBank (std::move (loaded), bankPath, false);
    return 0;
}

//==============================================================================
// Reading

/** True when the record's payload is one word of the store, 1 to maxLength bytes. */
bool payloadIsWord (const ChunkStream& stream, int maxLength)
{
    const int length = stream.getLength();

    if (length < 1 || length > maxLength)
        return false;

    for (int i = 0; i < length; ++i)
        if (! isWordByte ((char) stream.getPayload()[i]))
            return false;

    return true;
}

struct RecordReader
{
    ChunkStream& stream;
    bool& corruptedFile;

    /** Reads the next record, whatever its tag: 0, or the failure's status. */
    int next (const char* tag)
    {
        const int status = stream.readRecord (tag);

        // A record longer than any bank file holds is no record of one.
        if (status == ChunkStream::tooLong)
            return refuse();

        return status;
    }

    /** Reads a name or word record into text. */
    int word (const char* tag, int maxLength, std::string& text)
    {
        if (const int status = next (tag); status != 0)
            return status;

        if (! payloadIsWord (stream, maxLength))
            return refuse();

        text.assign (reinterpret_cast<const char*> (stream.getPayload()), (size_t) stream.getLength());
        return 0;
    }

    /** Reads a count record, which must lie inside lowest..highest. */
    int count (const char* tag, int lowest, int highest, int& value)
    {
        if (const int status = next (tag); status != 0)
            return status;

        if (stream.getPayloadInt (value) != ChunkStream::ok || value < lowest || value > highest)
            return badCount;

        return 0;
    }

    int refuse()
    {
        corruptedFile = true;
        return corrupted;
    }
};

int readPreset (RecordReader& in, PresetSubBank& subBank)
{
    auto preset = std::make_unique<Preset>();
    std::string text;
    int pairs = 0;

    if (const int status = in.word ("PRST", maxNameLength, text); status != 0)
        return status;

    preset->setName (text);

    if (const int status = in.count ("NBPA", 0, std::numeric_limits<int>::max(), pairs); status != 0)
        return status;

    for (int i = 0; i < pairs; ++i)
    {
        PresetParameter pair;

        if (const int status = in.word ("PARA", maxWordLength, text); status != 0)
            return status;

        pair.setName (text.c_str());

        if (const int status = in.word ("PARV", maxWordLength, text); status != 0)
            return status;

        pair.setValue (text.c_str());
        preset->addParameterEntry (std::move (pair));
    }

    subBank.addPreset (std::move (preset), {}, false);
    return 0;
}

int readSubBank (RecordReader& in, const ProductPaths& paths, PresetBank& bank)
{
    auto subBank = std::make_unique<PresetSubBank> (paths);
    std::string name;
    int presets = 0;

    if (const int status = in.word ("SBNK", maxNameLength, name); status != 0)
        return status;

    subBank->setName (name);

    if (const int status = in.count ("NBPR", 1, maxEntries, presets); status != 0)
        return status;

    for (int p = 0; p < presets; ++p)
        if (const int status = readPreset (in, *subBank); status != 0)
            return status;

    bank.addSubBank (std::move (subBank), {}, false);
    return 0;
}

} // namespace

//==============================================================================
int exportToFile (CCPFileIO& file, const ProductPaths& paths, int kind, int bankFolder, int subBank, int preset)
{
    if (kind != wholeBank && kind != oneSubBank && kind != onePreset)
        return 0;

    PresetBank bank (paths);
    auto io = createFileIO (paths);
    const auto bankPath = bankFolderPath (paths, bankFolder);
    std::string name;

    if (const int status = readNameFile (*io, joinStorePath (paths, bankPath, bankNameFile), name); status != CCPFileIO::ok)
        return status;

    bank.setName (name);

    if (kind == wholeBank)
    {
        const int count = countSubBankFolders (paths, bankPath);

        for (int s = 0; s < count; ++s)
            if (const int status = loadSubBank (*io, paths, bankPath, s, -1, bank); status != 0)
                return status;
    }
    else if (const int status = loadSubBank (*io, paths, bankPath, subBank, kind == onePreset ? preset : -1, bank); status != 0)
    {
        return status;
    }

    return write (file, paths, bank);
}

int write (CCPFileIO& file, const ProductPaths& paths, const PresetBank& bank)
{
    ChunkStream stream;

    if (const int status = stream.attach (&file); status != ChunkStream::ok)
        return status;

    RecordWriter out { stream };
    const std::string version (kVersion);
    int status = out.text (paths.getFileTag().toRawUTF8(), version);

    if (status == 0)
        status = out.text ("BANK", bank.getName());

    if (status == 0)
        status = out.count ("NBSB", bank.getSubBankCount());

    for (int s = 0; s < bank.getSubBankCount() && status == 0; ++s)
        status = writeSubBank (out, bank.getSubBank (s));

    return status;
}

int read (CCPFileIO& file, const ProductPaths& paths, PresetBank& bank, bool& corruptedFile)
{
    corruptedFile = false;
    ChunkStream stream;

    if (const int status = stream.attach (&file); status != ChunkStream::ok)
        return status;

    RecordReader in { stream, corruptedFile };
    std::string name;
    int subBanks = 0;

    // The file tag's record: any tag is taken.
    if (const int status = in.next ("VYK2"); status != 0)
        return status;

    if (const int status = in.next ("BANK"); status != 0)
        return status;

    if (! stream.isTagMatched() || ! payloadIsWord (stream, maxNameLength))
        return in.refuse();

    bank.setName (std::string (reinterpret_cast<const char*> (stream.getPayload()), (size_t) stream.getLength()));

    if (const int status = in.count ("NBSB", 1, maxEntries, subBanks); status != 0)
        return status;

    for (int s = 0; s < subBanks; ++s)
        if (const int status = readSubBank (in, paths, bank); status != 0)
            return status;

    return 0;
}

} // namespace vornix::bankFile
