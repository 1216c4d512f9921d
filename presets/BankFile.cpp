/*
 * Turns banks into one stream of tagged records and back. The order is fixed: file tag, BANK,
 * NBSB, then for each sub-bank SBNK and NBPR, for each preset PRST and NBPA, and for each
 * parameter PARA and PARV. Each count comes before what it counts, so the reader knows how far to
 * go without an end mark. Exporting loads one preset at a time from the store's folders, and
 * reading hands each finished preset to a sink and keeps only its name, so neither holds all
 * parameters of a bank. A status of 0 lets the work go on and any other ends it.
 */
#include "BankFile.h"

#include "CCPFileIO.h"
#include "ChunkStream.h"
#include "PresetBank.h"
#include "ProductPaths.h"
#include "StoreFolders.h"
#include "WordScan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace vornix {

namespace {

/** The version bytes of every bank file written. */
constexpr const char* kVersion = "0000";
// One byte more than the longest word, for the closing null.
constexpr int kWordCapacity = bankFile::maxWordLength + 1;

//==============================================================================
// Writing

int writeText (ChunkStream& stream, const char* tag, const std::string& payload)
{
    // The tag and payload are set on the stream first and go out together in writeRecord; a
    // payload the stream does not take returns its status with no record written.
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
    // The bounds and the byte check also rule out empty words and null bytes. readParameterRecords
    // relies on this when it passes the text on through c_str(), which would end at a null.
    const int length = stream.getLength();

    if (length < 1 || length > maxLength)
        return false;

    for (int i = 0; i < length; ++i)
        if (! isWordByte ((char) stream.getPayload()[i]))
            return false;

    return true;
}

// The length is passed explicitly, so the payload needs no closing null.
std::string payloadText (const ChunkStream& stream)
{
    return std::string (reinterpret_cast<const char*> (stream.getPayload()), (size_t) stream.getLength());
}

// Sets the flag and gives the status in one call, so that a caller can return it directly and the
// two cannot disagree.
int refuse (bool& corruptedFile)
{
    corruptedFile = true;
    return bankFile::corrupted;
}

/** Reads the next record, whatever its tag: 0, or the failure's status. */
int readNext (ChunkStream& stream, const char* tag, bool& corruptedFile)
{
    // A different tag is no failure here: readBankFile checks isTagMatched for the BANK record,
    // while the other records are known by their position in the stream.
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

    // text is assigned only after the check, so a refused record leaves the caller's string as it
    // was.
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

    // The range is checked before any loop runs on the count. An unreadable or out-of-range number
    // gives badCount, and value is to be used only after a status of 0.
    if (stream.getPayloadInt (value) != ChunkStream::ok || value < lowest || value > highest)
        return bankFile::badCount;

    return 0;
}

//==============================================================================
// Exporting

/** The parameter file's pairs of words, but for its header lines ("Nom ...") and comments
    ("#..."), into preset; false when they would not make a parameter file of the store. */
bool readPairs (CCPFileIO& io, Preset& preset)
{
    char word[kWordCapacity], value[kWordCapacity];
    juce::int64 text = 0;

    while (io.readToken (word, kWordCapacity) == CCPFileIO::ok)
    {
        if (*word == 0)
            continue;

        // Only the rest of the line is skipped, since the first word has already been read. If the
        // line cannot be skipped, the word goes on to the value read below.
        if ((std::strcmp (word, "Nom") == 0 || *word == '#') && io.skipLine() == CCPFileIO::ok)
            continue;

        // A last word without a value ends the reading; the pairs before it stand and the result
        // is true.
        if (io.readToken (value, kWordCapacity) != CCPFileIO::ok || *value == 0)
            break;

        // Adds up the size the pairs take as lines of a parameter file. readParameterRecords keeps
        // the same sum against the same limit, so writing and reading agree on the largest preset;
        // a sum exactly at the limit passes.
        text += bankFile::pairLineSize ((juce::int64) std::strlen (word), (juce::int64) std::strlen (value));

        if (text > bankFile::maxParameterText)
            return false;

        PresetParameter pair;
        pair.setName (word);
        pair.setValue (value);
        preset.addParameterEntry (std::move (pair));
    }

    return true;
}

int writeHeader (ChunkStream& stream, const ProductPaths& paths, const std::string& name, int subBankCount)
{
    // The product's file tag names the first record and the version bytes are its payload; the
    // bank's name follows in a record of its own.
    int status = writeText (stream, paths.getFileTag().toRawUTF8(), kVersion);

    if (status == 0)
        status = writeText (stream, "BANK", name);

    return status == 0 ? writeCount (stream, "NBSB", subBankCount) : status;
}

int writeSubBankHeader (ChunkStream& stream, const std::string& name, int presetCount)
{
    const int status = writeText (stream, "SBNK", name);
    return status == 0 ? writeCount (stream, "NBPR", presetCount) : status;
}

/** A preset's records, flushed toward the disk once written. */
int writePresetRecords (ChunkStream& stream, const Preset& preset)
{
    int status = writeText (stream, "PRST", preset.getName());

    // The count written is the one that bounds the loop below, so the reader finds as many PARA
    // and PARV pairs as NBPA announces.
    if (status == 0)
        status = writeCount (stream, "NBPA", preset.getParameterEntryCount());

    for (int i = 0; i < preset.getParameterEntryCount() && status == 0; ++i)
    {
        const PresetParameter* pair = preset.getParameterEntry (i);
        status = writeText (stream, "PARA", pair->getName());

        if (status == 0)
            status = writeText (stream, "PARV", pair->getValue());
    }

    stream.flush();
    return status;
}

} // namespace

//==============================================================================
int PresetBank::exportToFile (CCPFileIO& file, int kind, int bankFolder, int subBank, int preset, bankFile::Uncarried* uncarried)
{
    // Any other kind returns 0 before the file is touched.
    if (kind != bankFile::wholeBank && kind != bankFile::oneSubBank && kind != bankFile::onePreset)
        return 0;

    ChunkStream stream;

    if (const int status = stream.attach (&file); status != ChunkStream::ok)
        return status;

    // The store's files are read through a separate file object, as the one passed in stays
    // attached to the stream as the destination.
    auto io = createFileIO (paths);
    const auto bankPath = bankFolderPath (paths, bankFolder);

    // Reads into the object's own name, so an export also changes the name this bank holds.
    if (const int status = readNameFile (*io, joinStorePath (paths, bankPath, bankNameFile), name); status != CCPFileIO::ok)
        return status;

    // What is exported, named and counted before a byte is written: a level that no file
    // carries back is refused whole.
    struct Exported
    {
        int subBank = 0;
        std::string name;
        int firstPreset = 0, presetCount = 0;
    };

    // Brings the three kinds into one form for the loops below. For one preset, sub-bank 2 and
    // preset 5 give a single entry with firstPreset 5 and presetCount 1, so only p = 5 is written.
    // One sub-bank gives a single entry from preset 0 with all its presets, and a whole bank gives
    // one entry for each sub-bank folder.
    std::vector<Exported> exported;

    if (kind == bankFile::wholeBank)
        for (int s = 0; s < countSubBankFolders (paths, bankPath); ++s)
            exported.push_back ({ s, {}, 0, countPresetFolders (paths, bankPath, s) });
    else
        exported.push_back ({ subBank, {}, kind == bankFile::onePreset ? preset : 0,
                              kind == bankFile::onePreset ? 1 : countPresetFolders (paths, bankPath, subBank) });

    for (Exported& level : exported)
        if (const int status = readNameFile (*io, joinStorePath (paths, subBankFolderPath (paths, bankPath, level.subBank), subBankNameFile),
                                             level.name);
            status != CCPFileIO::ok)
            return status;

    // What no file carries is told by its name, for the user to find it.
    const auto notCarried = [uncarried] (bankFile::Uncarried::Level level, const std::string& entry) {
        // The caller may pass null when it needs only the status.
        if (uncarried != nullptr)
            *uncarried = { level, entry };
        return bankFile::notCarried;
    };

    // The reader takes a sub-bank count from 1 up, so a bank without sub-banks would be written
    // only to be refused on import. The test after it does the same for presets.
    if (exported.empty())
        return notCarried (bankFile::Uncarried::bankWithoutSubBanks, name);

    if (const auto empty = std::find_if (exported.begin(), exported.end(), [] (const Exported& e) { return e.presetCount == 0; });
        empty != exported.end())
        return notCarried (bankFile::Uncarried::subBankWithoutPresets, empty->name);

    // NBSB takes the number of entries gathered, so exporting one sub-bank or one preset writes 1,
    // whatever the bank holds. From here on the file has content, and a later failure leaves it
    // incomplete: the caller must not take it for a bank file unless the status is 0.
    int status = writeHeader (stream, paths, name, (int) exported.size());

    for (const Exported& level : exported)
    {
        // After a failure the remaining levels write nothing, since both this test and the inner
        // loop check the status.
        if (status == 0)
            status = writeSubBankHeader (stream, level.name, level.presetCount);

        for (int p = level.firstPreset; p < level.firstPreset + level.presetCount && status == 0; ++p)
        {
            // One preset at a time: the file may be as large as the bank.
            Preset loaded;
            status = loadPresetFromFolders (*io, bankPath, level.subBank, p, loaded);

            // A preset's size shows only when it is loaded, so this refusal can come after earlier
            // records are written. The name is known even then, because loadPresetFromFolders sets
            // it before it opens the parameter file.
            if (status == bankFile::notCarried)
                return notCarried (bankFile::Uncarried::presetTooLarge, loaded.getName());

            if (status == 0)
                status = writePresetRecords (stream, loaded);
        }
    }

    return status;
}

int PresetBank::loadPresetFromFolders (CCPFileIO& io, const juce::String& bankPath, int subBank, int preset, Preset& into) const
{
    // Works in two steps, the name file and then the parameter file, both through the io passed
    // in. into may be partly filled when the status is not 0.
    const auto folder = presetFolderPath (paths, bankPath, subBank, preset);
    std::string presetName;

    if (const int status = readNameFile (io, joinStorePath (paths, folder, presetNameFile), presetName); status != CCPFileIO::ok)
        return status;

    // Set before the parameter file is opened, so that exportToFile can name a preset whose
    // parameters are too large.
    into.setName (presetName);

    // A file larger than the store reads is refused unread (EFBIG): more than any file carries.
    if (const int status = io.open (joinStorePath (paths, folder, parameterFileName), "rb"); status != CCPFileIO::ok)
        return status == CCPFileIO::cannotOpen && errno == EFBIG ? bankFile::notCarried : status;

    const bool carried = readPairs (io, into);
    // Closed on both outcomes, as exportToFile uses the same io for the next preset.
    io.close();
    return carried ? 0 : bankFile::notCarried;
}

//==============================================================================
int PresetBank::writeBankFile (CCPFileIO& file) const
{
    // Writes the bank held in memory, where exportToFile reads the store's folders. The counts
    // come straight from the objects, with no test for empty levels here.
    ChunkStream stream;

    if (const int status = stream.attach (&file); status != ChunkStream::ok)
        return status;

    int status = writeHeader (stream, paths, name, getSubBankCount());

    for (int s = 0; s < getSubBankCount() && status == 0; ++s)
        status = writeSubBankRecords (stream, s);

    return status;
}

int PresetBank::writeSubBankRecords (ChunkStream& stream, int subBank) const
{
    const PresetSubBank* entry = getSubBank (subBank);

    // An unnamed sub-bank stops the writing, since the reader refuses a name of no bytes.
    if (entry == nullptr || entry->getName().empty())
        return -1;

    int status = writeSubBankHeader (stream, entry->getName(), entry->getPresetCount());

    for (int p = 0; p < entry->getPresetCount() && status == 0; ++p)
        status = writePresetRecords (stream, *entry->getPreset (p));

    return status;
}

//==============================================================================
int PresetBank::readBankFile (CCPFileIO& file, bool& corruptedFile, const PresetSink& sink)
{
    // Reset first, so that on return true means this file's content was refused and not that of an
    // earlier call.
    corruptedFile = false;
    ChunkStream stream;

    if (const int status = stream.attach (&file); status != ChunkStream::ok)
        return status;

    // The file tag's record: any tag is taken.
    if (const int status = readNext (stream, "VYK2", corruptedFile); status != 0)
        return status;

    if (const int status = readNext (stream, "BANK", corruptedFile); status != 0)
        return status;

    // The one place where the tag must match: after a first record of any tag, this is what tells
    // a bank file from another file made of records.
    if (! stream.isTagMatched() || ! payloadIsWord (stream, bankFile::maxNameLength))
        return refuse (corruptedFile);

    // The bank is filled as the file is read, so after a failure further on it holds a name and
    // perhaps some sub-banks; the caller should use it only after a status of 0.
    setName (payloadText (stream));
    int subBankCount = 0;

    if (const int status = readCount (stream, "NBSB", 1, maxEntries, subBankCount, corruptedFile); status != 0)
        return status;

    return readSubBankRecords (stream, subBankCount, corruptedFile, sink);
}

int PresetBank::readSubBankRecords (ChunkStream& stream, int count, bool& corruptedFile, const PresetSink& sink)
{
    for (int s = 0; s < count; ++s)
    {
        auto subBank = std::make_unique<PresetSubBank> (paths);
        // The index and, below, the name must be set before the presets are read, because
        // readPresetRecords passes both to the sink.
        subBank->setIndex (s);
        std::string text;
        int presetCount = 0;

        if (const int status = readWord (stream, "SBNK", bankFile::maxNameLength, text, corruptedFile); status != 0)
            return status;

        subBank->setName (text);

        if (const int status = readCount (stream, "NBPR", 1, maxEntries, presetCount, corruptedFile); status != 0)
            return status;

        if (const int status = readPresetRecords (stream, *subBank, presetCount, corruptedFile, sink); status != 0)
            return status;

        // Added only when all its presets were read; on an early return the sub-bank is freed
        // here, though the sink may already have received some of its presets.
        addSubBank (std::move (subBank), {}, false);
    }

    return 0;
}

int PresetBank::readPresetRecords (ChunkStream& stream, PresetSubBank& subBank, int count, bool& corruptedFile,
                                   const PresetSink& sink) const
{
    for (int p = 0; p < count; ++p)
    {
        // A fresh preset for each round, so no pairs carry over from the one before.
        Preset read;
        std::string text;
        int pairs = 0;

        if (const int status = readWord (stream, "PRST", bankFile::maxNameLength, text, corruptedFile); status != 0)
            return status;

        read.setName (text);

        // Zero is allowed here, unlike for sub-banks and presets: a preset may have no parameters.
        if (const int status = readCount (stream, "NBPA", 0, bankFile::maxPairs, pairs, corruptedFile); status != 0)
            return status;

        if (const int status = readParameterRecords (stream, read, pairs, corruptedFile); status != 0)
            return status;

        // The sink gets a preset only when all its pairs have passed the checks. When it returns
        // false the reading ends with a status of its own and corruptedFile stays false, so the
        // caller can tell a sink that gave up from a bad file.
        if (! sink (subBank.getIndex(), subBank.getName(), p, read))
            return bankFile::stopped;

        // The bank keeps the preset's name; its pairs went with the sink.
        auto kept = std::make_unique<Preset>();
        kept->setName (text);
        subBank.addPreset (std::move (kept), {}, false);
    }

    return 0;
}

// Reads count pairs, the name first and then its value. Two limits hold: the caller has bounded
// the number of pairs by maxPairs, and the sum below bounds their text, so a long list of long
// words is refused before it is all in memory.
int PresetBank::readParameterRecords (ChunkStream& stream, Preset& preset, int count, bool& corruptedFile) const
{
    std::string name, value;
    juce::int64 text = 0;

    for (int i = 0; i < count; ++i)
    {
        if (const int status = readWord (stream, "PARA", bankFile::maxWordLength, name, corruptedFile); status != 0)
            return status;

        if (const int status = readWord (stream, "PARV", bankFile::maxWordLength, value, corruptedFile); status != 0)
            return status;

        // Pairs that no parameter file of the store holds are more than it can take.
        text += bankFile::pairLineSize ((juce::int64) name.size(), (juce::int64) value.size());

        // Tested before the pair is added, so the preset never holds more text than a parameter
        // file of the store may.
        if (text > bankFile::maxParameterText)
            return refuse (corruptedFile);

        PresetParameter pair;
        pair.setName (name.c_str());
        pair.setValue (value.c_str());
        preset.addParameterEntry (std::move (pair));
    }

    return 0;
}

} // namespace vornix
