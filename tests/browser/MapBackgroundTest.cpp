/*
 * Checks the map background first as pixels in memory and then as a file on disk. A helper
 * flattens a rendered or decoded image into red, green and blue bytes, so that pictures can be
 * compared whole or read at single places. The tests with a fixture save through an instrument and
 * look at what reaches the disk, also when the write fails.
 */
#include "support/EveryPixelBackground.h"
#include "support/FixtureSoundMap.h"

#include <CCPFileIO.h>
#include <MapBackground.h>
#include <PresetMapTable.h>
#include <PresetTypeColours.h>
#include <QuarvelFileOutputStream.h>

#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

using namespace vornix;

namespace {

constexpr int side = 1024;

// Walks row by row, so that the red byte of pixel (x, y) lies at (y * side + x) * 3. Alpha is
// dropped, so tests that care about it ask the image itself.
std::vector<std::uint8_t> rgbOf (const juce::Image& image)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve ((size_t) side * side * 3);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            bytes.insert (bytes.end(), { c.getRed(), c.getGreen(), c.getBlue() });
        }

    return bytes;
}

PresetMapEntry at (float x, float y, int type)
{
    PresetMapEntry e;
    e.x = x;
    e.y = y;
    e.type = type;
    return e;
}

/** Entries in the corners, on the edges, at fractional places, on one spot twice and
    close together, of several types. */
std::vector<PresetMapEntry> someEntries()
{
    return { at (0, 0, 1), at (1023, 1023, 3), at (511.5f, 200.25f, 7), at (511.5f, 200.25f, 7), at (1023, 0, 11),
             at (0, 800.75f, 2), at (300.1f, 310.9f, 9), at (760, 640, 0), at (767.5f, 647.5f, 4) };
}

} // namespace

TEST (MapBackground, EmptyMapIsEveryPixelTheSameGreen)
{
    const auto image = renderMapBackground ({});
    ASSERT_EQ (side, image.getWidth());
    ASSERT_EQ (side, image.getHeight());
    EXPECT_FALSE (image.hasAlphaChannel());

    const auto bytes = rgbOf (image);

    // With no entries only the base is stretched: 0.1 is the lowest sum and becomes 40, 0.2 is the
    // highest and becomes 255.
    for (size_t p = 0; p < bytes.size(); p += 3)
        ASSERT_TRUE (bytes[p] == 40 && bytes[p + 1] == 255 && bytes[p + 2] == 40) << "pixel " << p / 3;
}

TEST (MapBackground, PatchesLimitedToTheirReachGiveTheSameBytesAsTheFullComputation)
{
    const auto entries = someEntries();
    auto sums = makeBackgroundBase();

    for (auto& e : entries)
        addBackgroundPatch (sums, e);

    const auto expected = test::everyPixelForEveryEntry (entries);
    ASSERT_EQ (expected.size(), sums.size());
    EXPECT_EQ (0, std::memcmp (expected.data(), sums.data(), sums.size() * sizeof (float)));

    const auto bytes = rgbOf (renderMapBackground (entries));
    EXPECT_TRUE (rgbOf (stretchBackground (expected)) == bytes);
    // The stretch puts the lowest sum at 40 and the highest at 255, so both ends must occur in the
    // picture.
    EXPECT_EQ (40, *std::min_element (bytes.begin(), bytes.end()));
    EXPECT_EQ (255, *std::max_element (bytes.begin(), bytes.end()));
}

TEST (MapBackground, EachPatchIsBrightestAtItsPlaceAndEndsAtItsReach)
{
    const auto bytes = rgbOf (renderMapBackground ({ at (400, 500, 3) }));
    // Reads the red byte only. The 255 expected at the centre therefore needs a type whose red sum
    // is the highest in the picture.
    const auto pixel = [&bytes] (int x, int y) { return bytes[((size_t) y * side + (size_t) x) * 3]; };

    EXPECT_EQ (255, pixel (400, 500));
    EXPECT_GT (pixel (400, 500), pixel (450, 500));
    // The two places lie on either side of the reach of about 267.5 pixels. At 260 the weight is
    // still about 0.75 of 40, which lifts the pixel about 4 of the 215 levels above the ground.
    EXPECT_GT (pixel (400 + 260, 500), pixel (400 + 268, 500));
    // Just past the reach the pixel must equal one far outside it, so the patch leaves no step or
    // rest behind.
    EXPECT_EQ (pixel (400 + 268, 500), pixel (1023, 500));
    EXPECT_EQ (pixel (400, 500 - 268), pixel (400, 0));
}

TEST (MapBackground, TypesOutsideTheTableUseTheFirstColour)
{
    // The table covers types 0 to 11, so 12 is the first value past its end and -3 lies before its
    // start.
    EXPECT_EQ (getPresetTypeColour (0), getPresetTypeColour (12));
    EXPECT_EQ (getPresetTypeColour (0), getPresetTypeColour (-3));
    EXPECT_EQ (rgbOf (renderMapBackground ({ at (10, 10, 0) })), rgbOf (renderMapBackground ({ at (10, 10, 40) })));
}

class MapBackgroundFile : public test::FreshXdgFolders
{
protected:
    // The folder must exist before the tests write: the stream test's file lands directly in it.
    MapBackgroundFile() { instrument.storeFolder().createDirectory(); }

    test::FixtureSoundMap instrument;
};

TEST_F (MapBackgroundFile, SavedPictureIsAnRgbPngOfTheRendering)
{
    PresetMapTable table;

    for (auto& e : someEntries())
        table.add (e);

    ASSERT_TRUE (table.saveBackgroundImage (instrument));

    const auto file = instrument.backgroundFile();
    juce::FileInputStream in (file);
    ASSERT_TRUE (in.openedOk());
    juce::PNGImageFormat png;
    ASSERT_TRUE (png.canUnderstand (in));
    // canUnderstand has read the first bytes of the stream, and decoding needs them again.
    in.setPosition (0);
    const auto loaded = png.decodeImage (in);
    ASSERT_TRUE (loaded.isValid());
    EXPECT_EQ (side, loaded.getWidth());
    EXPECT_FALSE (loaded.hasAlphaChannel());
    // PNG loses nothing, so the decoded bytes can be held against a fresh rendering exactly.
    EXPECT_TRUE (rgbOf (loaded) == rgbOf (table.computeBackground()));
    EXPECT_EQ (juce::StringArray(), test::temporaryFilesIn (file.getParentDirectory()));
}

TEST_F (MapBackgroundFile, FailedWriteKeepsTheOldPicture)
{
    PresetMapTable table;
    ASSERT_TRUE (table.saveBackgroundImage (instrument));
    juce::MemoryBlock before;
    ASSERT_TRUE (instrument.backgroundFile().loadFileAsData (before));

    // A disk that takes no file past 16 bytes, as a full one: the new picture cannot be whole.
    table.add (at (5, 5, 2));
    // Starts as true, so that the check below passes only if the save really ran and reported its
    // failure.
    bool saved = true;
    test::withFileSizeLimit (16, [&] { saved = table.saveBackgroundImage (instrument); });
    EXPECT_FALSE (saved);
    EXPECT_EQ (juce::StringArray(), test::temporaryFilesIn (instrument.backgroundFile().getParentDirectory()));

    juce::MemoryBlock after;
    ASSERT_TRUE (instrument.backgroundFile().loadFileAsData (after));
    // The added entry would change the picture, so equal bytes show that the file was not
    // replaced.
    EXPECT_EQ (before, after);
}

TEST_F (MapBackgroundFile, StreamPassesWritesToTheFileLayerAndReportsItsFailures)
{
    auto file = createFileIO (*instrument.getProductPaths());
    ASSERT_EQ (CCPFileIO::ok, file->open ("save\\stream.bin", "wb"));
    QuarvelFileOutputStream out (*file);

    EXPECT_TRUE (out.write ("abc", 3));
    EXPECT_TRUE (out.writeInt (7));
    // Three bytes of text and four of the integer make 7. The refused seek that follows must leave
    // this position as it is.
    EXPECT_EQ (7, out.getPosition());
    EXPECT_FALSE (out.setPosition (0));
    ASSERT_EQ (CCPFileIO::ok, file->close());
    EXPECT_EQ (7, instrument.storeFolder().getChildFile ("stream.bin").getSize());

    // With the file closed, the layer takes nothing and the stream says so.
    EXPECT_FALSE (out.write ("x", 1));
    // A refused write does not count towards the position.
    EXPECT_EQ (7, out.getPosition());
}
