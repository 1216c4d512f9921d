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

namespace vornix {

namespace {

/** The version bytes of every bank file written. */
constexpr const char* kVersion = "0000";
constexpr int kWordCapacity = bankFile::maxWordLength + 1;

//==============================================================================
// Writing

int writeText (ChunkStream& stream, const char* tag, const std::string& payload)
{
    stream.setTag (tag);

    if (const int status = stream.setPayload (payload.data(), (int) payload.size()); status != ChunkStream::ok)
        return status;

    return stream.writeRecord();
}

int writeCount (ChunkStream& stream, const char* tag, int value)
{
    stream.setTag (tag);

    if (const int status = stream.setPayloadNumber (value); status != ChunkStream::ok)
        return status;

    return stream.writeRecord();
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

std::string payloadText (const ChunkStream& stream)
{
    return std::string (reinterpret_cast<const char*> (stream.getPayload()), (size_t) stream.getLength());
}

int refuse (bool& corruptedFile)
{
    corruptedFile = true;
    return bankFile::corrupted;
}

/** Reads the next record, whatever its tag: 0, or the failure's status. */
int readNext (ChunkStream& stream, const char* tag, bool& corruptedFile)
{
    const int status = stream.readRecord (tag);

    // A record longer than any bank file holds is no record of one.
    if (status == ChunkStream::tooLong)
        return refuse (corruptedFile);

    return status;
}

/** Reads a name or word record into text. */
int readWord (ChunkStream& stream, const char* tag, int maxLength, std::string& text, bool& corruptedFile)
{
    if (const int status = readNext (stream, tag, corruptedFile); status != 0)
        return status;

    if (! payloadIsWord (stream, maxLength))
        return refuse (corruptedFile);

    text = payloadText (stream);
    return 0;
}

/** Reads a count record, which must lie inside lowest..highest. */
int readCount (ChunkStream& stream, const char* tag, int lowest, int highest, int& value, bool& corruptedFile)
{
    if (const int status = readNext (stream, tag, corruptedFile); status != 0)
        return status;

    if (stream.getPayloadInt (value) != ChunkStream::ok || value < lowest || value > highest)
        return bankFile::badCount;

    return 0;
}

} // namespace

//==============================================================================
int PresetBank::exportToFile (CCPFileIO& file, int kind, int bankFolder, int subBank, int preset)
{
    if (kind != bankFile::wholeBank && kind != bankFile::oneSubBank && kind != bankFile::onePreset)
        return 0;

    auto io = createFileIO (paths);
    const int status = kind == bankFile::wholeBank
                           ? loadBankFromFolders (*io, bankFolderPath (paths, bankFolder), -1, -1)
                           : loadBankFromFolders (*io, bankFolderPath (paths, bankFolder), subBank, kind == bankFile::onePreset ? preset : -1);

    return status != 0 ? status : writeBankFile (file);
}

int PresetBank::loadBankFromFolders (CCPFileIO& io, const juce::String& bankPath, int onlySubBank, int onlyPreset)
{
    if (const int status = readNameFile (io, joinStorePath (paths, bankPath, bankNameFile), name); status != CCPFileIO::ok)
        return status;

    if (onlySubBank >= 0)
        return loadSubBankFromFolders (io, bankPath, onlySubBank, onlyPreset);

    const int count = countSubBankFolders (paths, bankPath);

    for (int s = 0; s < count; ++s)
        if (const int status = loadSubBankFromFolders (io, bankPath, s, -1); status != 0)
            return status;

    return 0;
}

int PresetBank::loadSubBankFromFolders (CCPFileIO& io, const juce::String& bankPath, int subBank, int onlyPreset)
{
    auto loaded = std::make_unique<PresetSubBank> (paths);
    std::string subBankName;

    if (const int status = readNameFile (io, joinStorePath (paths, subBankFolderPath (paths, bankPath, subBank), subBankNameFile), subBankName);
        status != CCPFileIO::ok)
        return status;

    loaded->setName (subBankName);
    const int first = onlyPreset >= 0 ? onlyPreset : 0;
    const int end = onlyPreset >= 0 ? onlyPreset + 1 : countPresetFolders (paths, bankPath, subBank);

    for (int p = first; p < end; ++p)
        if (const int status = loadPresetFromFolders (io, bankPath, subBank, p, *loaded); status != 0)
            return status;

    addSubBank (std::move (loaded), bankPath, false);
    return 0;
}

int PresetBank::loadPresetFromFolders (CCPFileIO& io, const juce::String& bankPath, int subBank, int preset,
                                       PresetSubBank& into) const
{
    const auto folder = presetFolderPath (paths, bankPath, subBank, preset);
    auto loaded = std::make_unique<Preset>();
    std::string presetName;

    if (const int status = readNameFile (io, joinStorePath (paths, folder, presetNameFile), presetName); status != CCPFileIO::ok)
        return status;

    loaded->setName (presetName);

    if (const int status = io.open (joinStorePath (paths, folder, parameterFileName), "rb"); status != CCPFileIO::ok)
        return status;

    // Every pair of words but the header lines ("Nom ...") and comments ("#...").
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
        loaded->addParameterEntry (std::move (pair));
    }

    io.close();
    into.addPreset (std::move (loaded), bankPath, false);
    return 0;
}

//==============================================================================
int PresetBank::writeBankFile (CCPFileIO& file) const
{
    ChunkStream stream;

    if (const int status = stream.attach (&file); status != ChunkStream::ok)
        return status;

    int status = writeText (stream, paths.getFileTag().toRawUTF8(), kVersion);

    if (status == 0)
        status = writeText (stream, "BANK", name);

    if (status == 0)
        status = writeCount (stream, "NBSB", getSubBankCount());

    for (int s = 0; s < getSubBankCount() && status == 0; ++s)
        status = writeSubBankRecords (stream, s);

    return status;
}

int PresetBank::writeSubBankRecords (ChunkStream& stream, int subBank) const
{
    const PresetSubBank* entry = getSubBank (subBank);

    if (entry == nullptr || entry->getName().empty())
        return -1;

    int status = writeText (stream, "SBNK", entry->getName());

    if (status == 0)
        status = writeCount (stream, "NBPR", entry->getPresetCount());

    for (int p = 0; p < entry->getPresetCount() && status == 0; ++p)
        status = writePresetRecords (stream, subBank, p);

    return status;
}

int PresetBank::writePresetRecords (ChunkStream& stream, int subBank, int preset) const
{
    const Preset* entry = getSubBank (subBank)->getPreset (preset);
    int status = writeText (stream, "PRST", entry->getName());

    if (status == 0)
        status = writeCount (stream, "NBPA", entry->getParameterEntryCount());

    for (int i = 0; i < entry->getParameterEntryCount() && status == 0; ++i)
        status = writeParameterRecord (stream, subBank, preset, i);

    stream.flush();
    return status;
}

int PresetBank::writeParameterRecord (ChunkStream& stream, int subBank, int preset, int pair) const
{
    const PresetParameter* entry = getSubBank (subBank)->getPreset (preset)->getParameterEntry (pair);

    if (entry == nullptr)
        return -1;

    const int status = writeText (stream, "PARA", entry->getName());
    return status == 0 ? writeText (stream, "PARV", entry->getValue()) : status;
}

//==============================================================================
int PresetBank::readBankFile (CCPFileIO& file, bool& corruptedFile)
{
    corruptedFile = false;
    ChunkStream stream;

    if (const int status = stream.attach (&file); status != ChunkStream::ok)
        return status;

    // The file tag's record: any tag is taken.
    if (const int status = readNext (stream, "VYK2", corruptedFile); status != 0)
        return status;

    if (const int status = readNext (stream, "BANK", corruptedFile); status != 0)
        return status;

    if (! stream.isTagMatched() || ! payloadIsWord (stream, bankFile::maxNameLength))
        return refuse (corruptedFile);

    setName (payloadText (stream));
    int subBankCount = 0;

    if (const int status = readCount (stream, "NBSB", 1, maxEntries, subBankCount, corruptedFile); status != 0)
        return status;

    return readSubBankRecords (stream, subBankCount, corruptedFile);
}

int PresetBank::readSubBankRecords (ChunkStream& stream, int count, bool& corruptedFile)
{
    for (int s = 0; s < count; ++s)
    {
        auto subBank = std::make_unique<PresetSubBank> (paths);
        std::string text;
        int presetCount = 0;

        if (const int status = readWord (stream, "SBNK", bankFile::maxNameLength, text, corruptedFile); status != 0)
            return status;

        subBank->setName (text);

        if (const int status = readCount (stream, "NBPR", 1, maxEntries, presetCount, corruptedFile); status != 0)
            return status;

        if (const int status = readPresetRecords (stream, *subBank, presetCount, corruptedFile); status != 0)
            return status;

        addSubBank (std::move (subBank), {}, false);
    }

    return 0;
}

int PresetBank::readPresetRecords (ChunkStream& stream, PresetSubBank& subBank, int count, bool& corruptedFile) const
{
    for (int p = 0; p < count; ++p)
    {
        auto preset = std::make_unique<Preset>();
        std::string text;
        int pairs = 0;

        if (const int status = readWord (stream, "PRST", bankFile::maxNameLength, text, corruptedFile); status != 0)
            return status;

        preset->setName (text);

        if (const int status = readCount (stream, "NBPA", 0, std::numeric_limits<int>::max(), pairs, corruptedFile); status != 0)
            return status;

        if (const int status = readParameterRecords (stream, *preset, pairs, corruptedFile); status != 0)
            return status;

        subBank.addPreset (std::move (preset), {}, false);
    }

    return 0;
}

int PresetBank::readParameterRecords (ChunkStream& stream, Preset& preset, int count, bool& corruptedFile) const
{
    std::string text;

    for (int i = 0; i < count; ++i)
    {
        PresetParameter pair;

        if (const int status = readWord (stream, "PARA", bankFile::maxWordLength, text, corruptedFile); status != 0)
            return status;

        pair.setName (text.c_str());

        if (const int status = readWord (stream, "PARV", bankFile::maxWordLength, text, corruptedFile); status != 0)
            return status;

        pair.setValue (text.c_str());
        preset.addParameterEntry (std::move (pair));
    }

    return 0;
}

} // namespace vornix
