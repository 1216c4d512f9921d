#pragma once

namespace vornix::browserCommands {

// What the bar, the morph pad and the zoom buttons ask of the browser, as whole strings.
inline constexpr const char* back = "<";
inline constexpr const char* forward = ">";
inline constexpr const char* zoomOut = "ZO";
inline constexpr const char* zoomIn = "ZI";
inline constexpr const char* actualSize = "ZA";
inline constexpr const char* fit = "ZF";
inline constexpr const char* showMap = "SM";
inline constexpr const char* showList = "SL";
inline constexpr const char* showMorpher = "SMo";

inline constexpr int snapshotSlotCount = 4;

/** Recall (or, while empty, take) the snapshot of each slot: North, East, South, West. The
    same letters in lower case store into the slot whatever it holds. */
inline constexpr const char* snapshotCommands[snapshotSlotCount] = { "FN", "FE", "FS", "FW" };
inline constexpr const char* storeCommands[snapshotSlotCount] = { "fn", "fe", "fs", "fw" };

/** The memory number the user sees for each slot: 1 is West, 2 North, 3 South, 4 East. */
inline constexpr int slotMemories[snapshotSlotCount] = { 2, 4, 3, 1 };

/** The slot of memory 1 to 4. */
constexpr int slotOfMemory (int memory) noexcept
{
    for (int slot = 0; slot < snapshotSlotCount; ++slot)
        if (slotMemories[slot] == memory)
            return slot;

    return -1;
}

} // namespace vornix::browserCommands
