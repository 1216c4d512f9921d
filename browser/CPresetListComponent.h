#pragma once

#include "PresetMapButton.h"
#include "PresetTypeMask.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace vornix {

class IPresetSelector;
class PresetMapTable;
struct PresetMapEntry;

/**
    The browser's list view: a sortable table of the map's presets whose type the filter
    shows, with the current preset marked and the snapshot memories in their own column. A
    row chosen by the user becomes a preset selection; a preset chosen elsewhere only has its
    row selected. The entries belong to the map's table, which outlives the list.
*/
class CPresetListComponent : public juce::Component,
                             public juce::TableListBoxModel
{
public:
    enum ColumnIds
    {
        nameColumn = 1,
        instrumentColumn,
        authorColumn,
        snapColumn
    };

    /** The browser's four snapshot slots: North, East, South, West. */
    using SnapshotSlots = const PresetMapEntry* const[4];

    CPresetListComponent();
    ~CPresetListComponent() override;

    void setPresetSelector (IPresetSelector* newSelector) noexcept { selector = newSelector; }
    /** The entries to list (not owned); refreshes the rows. */
    void setEntryTable (const PresetMapTable* table);
    /** Bit t shows type t (taken modulo 32); refreshes the rows. */
    void setTypeMask (int mask);
    /** The slots read for the "Snap" column (not owned); null for none. */
    void setSnapshotSlots (const SnapshotSlots* slots) noexcept { snapshots = slots; }

    /** Marks entry as current and selects its row when it is listed, without choosing it. */
    void setCurrentEntry (const PresetMapEntry* entry);
    const PresetMapEntry* getCurrentEntry() const noexcept { return currentEntry; }

    int getTypeMask() const noexcept { return typeMask; }
    /** 0: table order; c: ascending by column c; -c: descending. */
    int getSortKey() const noexcept { return sortKey; }
    const std::vector<const PresetMapEntry*>& getRows() const noexcept { return rows; }
    juce::TableListBox& getTable() noexcept { return table; }

    /**
        The snapshot memory that holds entry, as the user numbers them: 2 North, 4 East,
        3 South, 1 West, 0 in none; the slots are looked at in that order, so an entry in
        two memories takes the first.
    */
    static int snapshotRank (const PresetMapEntry* entry, const SnapshotSlots* slots) noexcept;

    /** The list's order of two entries for a sort key: negative when a goes first. Names and
        authors compare as unsigned bytes; any column but 1 to 4 compares equal. */
    static int compareEntries (const PresetMapEntry& a, const PresetMapEntry& b, int sortKey,
                               const SnapshotSlots* slots) noexcept;

    /** What a cell of the list shows as its text. */
    static juce::String getCellText (const PresetMapEntry& entry, int columnId, const SnapshotSlots* slots);

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void sortOrderChanged (int columnId, bool forwards) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void refreshRows();

    IPresetSelector* selector = nullptr;
    int typeMask = allPresetTypes;
    int sortKey = 0;
    const PresetMapTable* entryTable = nullptr;
    std::vector<const PresetMapEntry*> rows;
    const PresetMapEntry* currentEntry = nullptr;
    PresetMapButton marker { nullptr, 0 };
    const SnapshotSlots* snapshots = nullptr;
    juce::TableListBox table;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPresetListComponent)
};

} // namespace vornix
