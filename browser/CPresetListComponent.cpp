/*
 * Shows the entries of a preset table as sortable rows, filtered by type. The table, the mask and
 * the sort order each lead to refreshRows, which rebuilds the row pointers that painting and
 * selection then index. A click runs through selectedRowsChanged to the selector, and the owner
 * reports the resulting preset back with setCurrentEntry. The rows point into the entry table, so
 * it must stay alive and unchanged while the list uses it.
 */
#include "CPresetListComponent.h"

#include "BrowserCommands.h"
#include "IPresetSelector.h"
#include "PresetMapTable.h"
#include "SoundCategories.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>

namespace vornix {

namespace {

struct Column
{
    int id;
    const char* title;
    int width;
};

// The widths add up to 500, which fits the component's 512.
constexpr Column columns[] = {
    { CPresetListComponent::nameColumn, "Name", 235 },
    { CPresetListComponent::instrumentColumn, "Instrument", 80 },
    { CPresetListComponent::authorColumn, "Author", 125 },
    { CPresetListComponent::snapColumn, "Snap", 60 },
};

constexpr int minimumColumnWidth = 30;
constexpr int markerSize = 12;
/** The name starts after the type symbol. */
constexpr int nameIndent = 16;
constexpr juce::uint32 ground = 0xff292b2a;
constexpr juce::uint32 outline = 0xff808080;
constexpr juce::uint32 cellRule = 0x33000000;

// Gives -1, 0 or 1, so compareEntries can reverse a result by negating it.
template <typename Number>
int sign (Number a, Number b) noexcept
{
    return (a > b) - (a < b);
}

int compareTexts (const char* a, const char* b) noexcept
{
    // strncmp compares as unsigned bytes, so upper case goes before lower case and
    // UTF-8 after plain ASCII; the bound keeps a text without its zero inside its field.
    const int result = std::strncmp (a, b, PresetMapEntry::textSize);
    return sign (result, 0);
}

} // namespace

CPresetListComponent::CPresetListComponent()
{
    table.setModel (this);
    addAndMakeVisible (table);
    table.setColour (juce::ListBox::outlineColourId, juce::Colour (outline));
    table.setOutlineThickness (1);

    // The final -1 sets no upper limit on a column's width.
    for (const auto& column : columns)
        table.getHeader().addColumn (column.title, column.id, column.width, minimumColumnWidth, -1);

    // One marker serves all rows: paintCell sets it up for the entry at hand and paints it
    // directly.
    marker.setSize (markerSize, markerSize);
    setSize (512, 512);
}

CPresetListComponent::~CPresetListComponent()
{
    // The table is a member and outlives this body, so it must let go of the model first.
    table.setModel (nullptr);
}

void CPresetListComponent::setEntryTable (const PresetMapTable* newTable)
{
    entryTable = newTable;
    refreshRows();
}

void CPresetListComponent::setTypeMask (int mask)
{
    typeMask = mask;
    refreshRows();
}

void CPresetListComponent::setCurrentEntry (const PresetMapEntry* entry)
{
    // Set before selectRow, which reports back through selectedRowsChanged; that finds the entry
    // already current and asks for no second load.
    currentEntry = entry;
    const auto found = std::find (rows.begin(), rows.end(), entry);

    // An entry hidden by the filter selects no row but stays current, so it is highlighted once
    // the filter shows it again.
    if (entry != nullptr && found != rows.end())
    {
        const int row = (int) (found - rows.begin());
        table.selectRow (row, false, true);
    }

    table.repaint();
}

// Gives the memory number, 1 to 4, or 0 for none. An entry held in several slots gets the number
// of the first in slot order.
int CPresetListComponent::snapshotRank (const PresetMapEntry* entry, const SnapshotSlots* slots) noexcept
{
    if (entry == nullptr || slots == nullptr)
        return 0;

    for (int slot = 0; slot < 4; ++slot)
        if ((*slots)[slot] == entry)
            return browserCommands::slotMemories[slot];

    return 0;
}

// The key is a column id whose sign gives the direction. For "Bass" and "Lead", nameColumn gives
// -1 and -nameColumn gives 1. An unknown column makes all entries equal.
int CPresetListComponent::compareEntries (const PresetMapEntry& a, const PresetMapEntry& b, int key,
                                          const SnapshotSlots* slots) noexcept
{
    int result = 0;

    switch (std::abs (key))
    {
        case nameColumn:       result = compareTexts (a.name, b.name); break;
        case instrumentColumn: result = sign (a.type, b.type); break;
        case authorColumn:     result = compareTexts (a.author, b.author); break;
        case snapColumn:       result = sign (snapshotRank (&a, slots), snapshotRank (&b, slots)); break;
        default:               break;
    }

    return key < 0 ? -result : result;
}

juce::String CPresetListComponent::getCellText (const PresetMapEntry& entry, int columnId, const SnapshotSlots* slots)
{
    switch (columnId)
    {
        case nameColumn:       return juce::String::fromUTF8 (entry.name, (int) strnlen (entry.name, PresetMapEntry::textSize));
        case instrumentColumn: return getSoundTypeName (entry.type);
        case authorColumn:     return juce::String::fromUTF8 (entry.author, (int) strnlen (entry.author, PresetMapEntry::textSize));
        case snapColumn:
        {
            const int rank = snapshotRank (&entry, slots);
            // A snapshot in memory 2 reads "*2".
            return rank > 0 ? "*" + juce::String (rank) : juce::String ("  ");
        }
        default:               return {};
    }
}

// With no table the list becomes empty; with a sortKey of 0 the rows keep the table's order.
void CPresetListComponent::refreshRows()
{
    rows.clear();

    if (entryTable != nullptr)
        for (const auto& entry : entryTable->getEntries())
            if (isPresetTypeShown (typeMask, entry.type))
                rows.push_back (&entry);

    if (sortKey != 0)
        std::sort (rows.begin(), rows.end(), [this] (const PresetMapEntry* a, const PresetMapEntry* b)
                   { return compareEntries (*a, *b, sortKey, snapshots) < 0; });

    // The table keeps its own row count and has to be told of a change; the repaint covers new
    // rows of the same number.
    table.updateContent();
    table.repaint();
}

int CPresetListComponent::getNumRows()
{
    return (int) rows.size();
}

void CPresetListComponent::paintRowBackground (juce::Graphics& g, int row, int, int, bool)
{
    // The highlight follows currentEntry and not the table's selected row, so it stays with the
    // entry when sorting moves it. It fills with the text colour, and paintCell swaps the colours
    // to match.
    if (row >= 0 && row < (int) rows.size() && rows[(size_t) row] == currentEntry)
        g.fillAll (findColour (juce::ListBox::textColourId));
}

void CPresetListComponent::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool)
{
    if (row < 0 || row >= (int) rows.size())
        return;

    const auto& entry = *rows[(size_t) row];
    const bool current = &entry == currentEntry;
    int indent = 0;

    if (columnId == nameColumn)
    {
        marker.setFallbackType (entry.type);
        marker.setToggleState (current, juce::dontSendNotification);
        // Undoes the shift of origin at the end of this block, so the text and the rule are placed
        // from the cell's own corner.
        const juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (2, 4);
        marker.paintButton (g, false, false);
        indent = nameIndent;
    }

    g.setColour (findColour (current ? juce::ListBox::backgroundColourId : juce::ListBox::textColourId));
    // In the name column the text starts at 18, clear of the marker that spans 2 to 14; elsewhere
    // it starts at 2.
    g.drawText (getCellText (entry, columnId, snapshots), 2 + indent, 0, width - 4 - indent, height,
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (cellRule));
    g.fillRect (width - 1, 0, 1, height);
}

void CPresetListComponent::selectedRowsChanged (int lastRowSelected)
{
    // Nothing selected is reported as -1.
    if (lastRowSelected < 0 || lastRowSelected >= (int) rows.size())
        return;

    const auto* entry = rows[(size_t) lastRowSelected];

    if (entry == currentEntry)
        return;

    if (selector != nullptr)
        selector->selectPreset (entry);

    // Keeps the choice when there is no selector to answer with setCurrentEntry.
    currentEntry = entry;
}

void CPresetListComponent::sortOrderChanged (int columnId, bool forwards)
{
    // The sign carries the direction, which works because column ids are not zero.
    sortKey = forwards ? columnId : -columnId;
    refreshRows();
}

void CPresetListComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (ground));
}

void CPresetListComponent::resized()
{
    table.setBounds (getLocalBounds());
}

} // namespace vornix
