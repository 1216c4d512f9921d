/*
 * Turns a bank list into one flat run of tagged records and back again. Nothing in the file marks
 * where a bank or sub-bank ends: each count tells the reader how many children follow, so reading
 * and writing must walk the levels in the same order. Both directions share one stream member,
 * attached anew to the file each call opens, and both stop at the first status that is not ok.
 */
#include "StoreIndex.h"

#include "CCPFileIO.h"
#include "PresetBankList.h"
#include "ProductPaths.h"
#include "StoreFolders.h"

#include "OwnFileLimits.h"

#include <cstring>

namespace vornix {

namespace {

// Reader and writer share these tags, so changing one makes index files already on disk read as
// corrupt.
constexpr const char* bankCountTag = "NBBK";
constexpr const char* bankTag = "BANK";
constexpr const char* typeTag = "TYPE";
constexpr const char* subBankCountTag = "NBSB";
constexpr const char* subBankTag = "SBNK";
constexpr const char* presetCountTag = "NBPR";
constexpr const char* presetTag = "PRST";

constexpr const char* factoryType = "FACTORY";
constexpr const char* userType = "USER";

/** What a name file can give: one word of the bytes '!' to 'z', shorter than the store's
    word buffer (or no word at all). */
bool isStoreName (const std::uint8_t* bytes, int length) noexcept
{
    if (length >= nameBufferSize)
        return false;

    // The bytes are unsigned, so values from 0x80 up fail the upper bound too; a space (0x20) and
    // '{' (0x7b) are both refused.
    for (int i = 0; i < length; ++i)
        if (bytes[i] < 0x21 || bytes[i] > 0x7a)
            return false;

    return true;
}

} // namespace

// Only a reference is kept, so the ProductPaths object must outlive this one.
StoreIndex::StoreIndex (const ProductPaths& productPaths)
    : paths (productPaths)
{
}

//==============================================================================
int StoreIndex::read (PresetBankList& banks)
{
    auto file = createFileIO (paths);

    if (const int status = file->openForReading (paths.getStoreIndexFileName(), os::ownFileLimits::storeIndex); status != CCPFileIO::ok)
    {
        logUnreadFile (paths.getStoreIndexFileName(), os::ownFileLimits::storeIndex, "the store is read from its folders");
        return status;
    }

    // The stream outlives this local file object, so it has to be attached before each use.
    if (const int status = stream.attach (file.get()); status != ChunkStream::ok)
        return status;

    const auto tag = paths.getFileTag();

    if (const int status = stream.readRecord (tag.toRawUTF8()); status != ChunkStream::ok)
        return status;

    // The length test also keeps the copy below within the payload: exactly as many bytes as the
    // version holds.
    if (! stream.isTagMatched() || stream.getLength() != (int) version.size())
        return corrupt;

    // Held apart until the whole file has been accepted, so a failed read leaves the earlier
    // version in place.
    Version fileVersion;
    std::memcpy (fileVersion.data(), stream.getPayload(), fileVersion.size());

    int bankCount = 0;

    if (const int status = readCount (bankCountTag, maxBanks, bankCount); status != ChunkStream::ok)
        return status;

    for (int b = 0; b < bankCount; ++b)
    {
        // The bank joins the list only once all its sub-banks are read; a failure before that
        // drops it, and the list holds whole banks only.
        auto bank = std::make_unique<PresetBank> (paths);
        std::string text;
        int subBankCount = 0;

        if (const int status = readName (bankTag, text); status != ChunkStream::ok)
            return status;

        bank->setName (text);

        if (const int status = readName (typeTag, text); status != ChunkStream::ok)
            return status;

        // Without this test, any other word would pass as a factory bank in the comparison below.
        if (text != factoryType && text != userType)
            return corrupt;

        bank->setUserBank (text == userType);

        if (const int status = readCount (subBankCountTag, maxEntries, subBankCount); status != ChunkStream::ok)
            return status;

        for (int s = 0; s < subBankCount; ++s)
        {
            auto subBank = std::make_unique<PresetSubBank> (paths);
            int presetCount = 0;

            if (const int status = readName (subBankTag, text); status != ChunkStream::ok)
                return status;

            subBank->setName (text);

            if (const int status = readCount (presetCountTag, maxEntries, presetCount); status != ChunkStream::ok)
                return status;

            for (int p = 0; p < presetCount; ++p)
            {
                if (const int status = readName (presetTag, text); status != ChunkStream::ok)
                    return status;

                auto preset = std::make_unique<Preset>();
                preset->setName (text);
                subBank->addPreset (std::move (preset), {}, false);
            }

            bank->addSubBank (std::move (subBank), {}, false);
        }

        banks.addBank (std::move (bank));
    }

    // An index is one whole store: whatever follows it was not written with it.
    if (! file->isAtEnd())
        return corrupt;

    version = fileVersion;
    return ChunkStream::ok;
}

// On failure the caller's name keeps its earlier text, since it is assigned only after the checks.
int StoreIndex::readName (const char* tag, std::string& name)
{
    if (const int status = stream.readRecord (tag); status != ChunkStream::ok)
        return status;

    if (! stream.isTagMatched() || ! isStoreName (stream.getPayload(), stream.getLength()))
        return corrupt;

    // The length is passed explicitly because the payload carries no terminator.
    name.assign (reinterpret_cast<const char*> (stream.getPayload()), (size_t) stream.getLength());
    return ChunkStream::ok;
}

int StoreIndex::readCount (const char* tag, int limit, int& count)
{
    if (const int status = stream.readRecord (tag); status != ChunkStream::ok)
        return status;

    const std::uint8_t* digits = stream.getPayload();
    const int length = stream.getLength();

    // Nine digits give at most 999999999, which fits a 32-bit int, so the sum below cannot
    // overflow.
    if (! stream.isTagMatched() || length == 0 || length > 9)
        return corrupt;

    count = 0;

    for (int i = 0; i < length; ++i)
    {
        if (digits[i] < '0' || digits[i] > '9')
            return corrupt;

        // "03" gives 0, then 0 * 10 + 3 = 3, so leading zeros do no harm.
        count = count * 10 + (digits[i] - '0');
    }

    return count >= 1 && count <= limit ? ChunkStream::ok : corrupt;
}

//==============================================================================
int StoreIndex::write (const PresetBankList& banks)
{
    auto file = createFileIO (paths);
    // One status runs through the file and stream steps alike, which relies on both layers using
    // the same value for ok.
    int status = file->open (paths.getStoreIndexFileName(), "wb");

    if (status == CCPFileIO::ok)
        status = stream.attach (file.get());

    if (status == ChunkStream::ok)
        status = writeRecords (banks);

    // Closing puts the new index in place; without it the new content is dropped.
    if (status == ChunkStream::ok)
        status = file->close();

    // The writer goes before the removal below, which works on the same path through a file object
    // of its own.
    file.reset();

    // This also covers a failed open. The result of the removal is ignored, so the caller gets the
    // code of the first failure.
    if (status != CCPFileIO::ok)
        remove();

    return status;
}

int StoreIndex::writeRecords (const PresetBankList& banks)
{
    stream.setTag (paths.getFileTag().toRawUTF8());
    stream.setPayload (version.data(), (int) version.size());

    int status = stream.writeRecord();

    if (status == ChunkStream::ok)
        status = writeNumber (bankCountTag, banks.getBankCount());

    // Each loop tests the status as well, so one failed record ends all the levels and its code is
    // returned.
    for (int b = 0; b < banks.getBankCount() && status == ChunkStream::ok; ++b)
    {
        const PresetBank* bank = banks.getRealBank (b);
        status = writeText (bankTag, bank->getName());

        if (status == ChunkStream::ok)
            status = writeText (typeTag, bank->isUserBank() ? userType : factoryType);

        if (status == ChunkStream::ok)
            status = writeNumber (subBankCountTag, bank->getSubBankCount());

        for (int s = 0; s < bank->getSubBankCount() && status == ChunkStream::ok; ++s)
        {
            const PresetSubBank* subBank = bank->getSubBank (s);
            status = writeText (subBankTag, subBank->getName());

            if (status == ChunkStream::ok)
                status = writeNumber (presetCountTag, subBank->getPresetCount());

            for (int p = 0; p < subBank->getPresetCount() && status == ChunkStream::ok; ++p)
                status = writeText (presetTag, subBank->getPreset (p)->getName());
        }
    }

    return status;
}

int StoreIndex::writeText (const char* tag, const std::string& text)
{
    stream.setTag (tag);

    // A refused payload returns before the write, so no record goes out under this tag with other
    // content.
    if (const int status = stream.setPayload (text.data(), (int) text.size()); status != ChunkStream::ok)
        return status;

    return stream.writeRecord();
}

int StoreIndex::writeNumber (const char* tag, int number)
{
    stream.setTag (tag);

    if (const int status = stream.setPayloadNumber (number); status != ChunkStream::ok)
        return status;

    return stream.writeRecord();
}

int StoreIndex::remove()
{
    return createFileIO (paths)->deleteFile (paths.getStoreIndexFileName());
}

} // namespace vornix
