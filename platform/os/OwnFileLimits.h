#pragma once

/**
    The most that is read of each file of the product's own, in bytes, and of what one may
    hold. Each cap is far above the largest file the product writes (given beside it), so a
    real file is never refused, and low enough that a damaged one (a sparse file reported
    as 100 GB, a device, a million lines) costs a bounded read and a bounded amount of
    memory. A file over its cap is not read at all: its reader logs one line and uses its
    defaults.
*/
namespace vornix::os::ownFileLimits {

/** "Vornix2.prefs": a handful of "key:value" lines, under 100 bytes. */
inline constexpr long long preferences = 64 * 1024;
/** The most settings a preferences or settings file may hold: the product uses six. */
inline constexpr int settingEntries = 1024;

/** "ambt.dat": some 20 bytes per preset; 2 MB holds about 100,000 presets, where a large
    library holds a few thousand. */
inline constexpr long long storeIndex = 2 * 1024 * 1024;

/** "autoload.dat": one line of some 40 bytes per bank file ever loaded automatically. */
inline constexpr long long autoloadRecord = 1024 * 1024;

/** A MIDI control map in "control": about 60 bytes per assignment, 20 KB with every
    parameter assigned. */
inline constexpr long long controlMap = 1024 * 1024;
/** The most rows a MIDI control map may hold: one per parameter, of which there are 265. */
inline constexpr int controlMapRows = 1024;

/** "control/configurations.props": one key, some 150 bytes. */
inline constexpr long long controlConfiguration = 64 * 1024;

/** "save/controlMidi", the old MIDI template: a pair of some 25 bytes per parameter, under
    8 KB. */
inline constexpr long long oldMidiTemplate = 256 * 1024;

/** "save/presetCache.dat": at most 110 bytes per preset, so 4 MB holds all of the most presets
    it may list. */
inline constexpr long long presetCache = 4 * 1024 * 1024;
/** The most presets the cache may list: the map makes a component of each, some 1 KB. A
    large library holds a few thousand presets. */
inline constexpr int presetCacheRecords = 32768;

/** "save/mapBackground.png": a 1024 x 1024 picture, under 3.2 MB however it compresses. */
inline constexpr long long mapPicture = 8 * 1024 * 1024;
/** The largest picture side decoded, in pixels: twice the picture's 1024. */
inline constexpr int pictureSide = 2048;

/** "standalone.settings": the plug-in's state (7.3 KB as text), the device setup and a few
    numbers, under 16 KB. */
inline constexpr long long standaloneSettings = 1024 * 1024;

/** The adapter's "log.conf": a few lines of at most 255 characters. */
inline constexpr long long logConfiguration = 64 * 1024;

/** How deep the elements of the product's XML files may nest: a map file nests 4 deep, the
    standalone's device setup 5. */
inline constexpr int xmlDepth = 32;
/** The most character references one attribute value may hold: the product's writer uses
    one for each "&", "<", ">", quote and character beyond ASCII of a name, and names are
    short. */
inline constexpr int xmlValueReferences = 256;

} // namespace vornix::os::ownFileLimits
