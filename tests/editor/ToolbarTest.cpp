// The editor's toolbar on a real store in a data folder of the test's own: its controls and
// menus as a musician reads them, and every library command scripted through its widgets,
// with what stands on disk after each.

#include "ControlManager.h"
#include "EditorParameters.h"
#include "PresetManager.h"
#include "SharedObjects.h"
#include "ToolbarTestSupport.h"
#include "VornakInterface.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vornix::test {
namespace {

using T = VornakToolbar;

// Gives an empty string when the view carries no tooltip attribute, so the table below can write
// "" for a control without a tip.
std::string tooltipOf (const CView& view)
{
    // Zeroed, so a text shorter than the buffer ends in a null however the attribute was stored.
    char text[256] = {};
    long size = 0;
    if (! view.getAttribute (kCViewTooltipAttribute, sizeof (text), text, size))
        return "";
    return text;
}

// Tries the casts in turn and lets the first that succeeds name the kind, so a class that derives
// from another in the list has to be asked before its base. A null pointer fails every cast and
// reads "?", like a view of none of these classes.
std::string kindOf (const CView* view)
{
    if (dynamic_cast<const ToolbarTextEdit*> (view) != nullptr)
        return "name";
    if (dynamic_cast<const COptionMenu*> (view) != nullptr)
        return "menu";
    if (dynamic_cast<const CKickButton*> (view) != nullptr)
        return "kick";
    if (dynamic_cast<const COnOffButton*> (view) != nullptr)
        return "on/off";
    if (dynamic_cast<const CMovieBitmap*> (view) != nullptr)
        return "lamp";
    return "?";
}

class Toolbar : public EditorWithToolbar
{
protected:
    /** Factory banks Alpha and Beta, user banks Mine and Yours. */
    void writeSeveralBanks()
    {
        // The flag after each name is true for a factory bank and false for a user's. Mine is the
        // one bank with two sub-banks.
        writeStore ({ { "Alpha", true, { { "Pads", { "a1", "a2" } } } },
                      { "Beta", true, { { "Keys", { "b1" } } } },
                      { "Mine", false, { { "Leads", { "one", "three", "two" } }, { "Solo", { "s1" } } } },
                      { "Yours", false, { { "Bass", { "y1" } } } } });
    }
};

// Looks each control up by a point inside its rectangle rather than by its tag, so a control that
// has moved or lies under another fails here even though it exists.
TEST_F (Toolbar, ControlsStandWhereTheyBelongWithTheirTipsAndEntries)
{
    // One bank with one sub-bank and one preset, so the names read at the end of the test can only
    // be Mine, Leads and one.
    writeStore ({ { "Mine", false, { { "Leads", { "one" } } } } });
    // A fatal failure inside the helper only leaves the helper. The macro makes it end the test as
    // well, before the toolbar is used.
    ASSERT_NO_FATAL_FAILURE (openEditor (0, 0, 0));

    struct Row
    {
        long tag;
        const char* kind;
        CRect rect;
        const char* tooltip;
    };
    const Row rows[] = {
        { T::kSave, "kick", CRect (3, 1, 34, 23), "Save" },
        { T::kSaveAsMenu, "menu", CRect (37, 1, 68, 23), "Save As..." },
        { T::kBankMenu, "menu", CRect (80, 3, 90, 20), "" },
        { T::kBankName, "name", CRect (90, 3, 169, 20), "Current Bank" },
        { T::kSubBankMenu, "menu", CRect (181, 3, 191, 20), "" },
        { T::kSubBankName, "name", CRect (191, 3, 270, 20), "Current Sub-bank" },
        { T::kPresetMenu, "menu", CRect (282, 3, 292, 20), "" },
        { T::kPresetName, "name", CRect (292, 3, 379, 20), "Current Preset" },
        { T::kPrevious, "kick", CRect (386, 3, 401, 12), "" },
        { T::kNext, "kick", CRect (386, 12, 401, 19), "" },
        { T::kImport, "kick", CRect (414, 1, 442, 23), "Import Bank" },
        { T::kExport, "menu", CRect (445, 1, 473, 23), "Export Bank/Subbank/Preset..." },
        { T::kMidiChannel, "menu", CRect (507, 3, 530, 20), "Midi Channel..." },
        { T::kMidiLamp, "lamp", CRect (537, 7, 547, 17), "" },
        { T::kVoiceCount, "menu", CRect (575, 3, 598, 20), "Polyphony..." },
        { T::kSkin, "menu", CRect (627, 3, 650, 20), "User Interface Skin..." },
        { T::kSoundMap, "on/off", CRect (662, 1, 699, 23), "Open/Close Sound Map Window" },
        { T::kCableAnimation, "on/off", CRect (706, 1, 730, 23), "Activate/Deactivate Patch Cable Animation" },
        { LearnMenuSupport::kLearnButtonTag, "on/off", CRect (735, 0, 769, 24), "Learn MIDI assignment" },
        { LearnMenuSupport::kMenuTag, "menu", CRect (769, 0, 781, 24), "MIDI assignment menu" },
        { T::kShowTop, "kick", CRect (786, 1, 823, 23), "Show Top (Synth Controls)" },
        { T::kShowBottom, "kick", CRect (824, 1, 861, 23), "Show Bottom (Sequencer and Keyboard)" },
        { T::kShowAll, "kick", CRect (861, 1, 898, 23), "Show All (Scroll with Mouse-Wheel)" },
        { T::kSmaller, "kick", CRect (899, 0, 918, 11), "Decrease Window Size" },
        { T::kLarger, "kick", CRect (899, 11, 918, 22), "Increase Window Size" },
    };

    // Every control of the toolbar, as the user finds it under the mouse.
    for (const Row& row : rows)
    {
        // Adds the row's tag to the failures of this pass, since the checks below do not name the
        // control themselves.
        SCOPED_TRACE (row.tag);
        // The middle of the rectangle, in whole pixels: Save spans 3 to 34 and 1 to 23, so its
        // point is (18, 12). Staying off the edges matters where two controls touch, as Previous
        // and Next do at y = 12; their points are y = 7 and y = 15.
        CPoint inside ((row.rect.left + row.rect.right) / 2, (row.rect.top + row.rect.bottom) / 2);
        // Null when nothing lies at the point and also when the view there is no control.
        auto* view = dynamic_cast<CControl*> (toolbar->getViewAt (inside, false));
        ASSERT_NE (nullptr, view);
        EXPECT_EQ (row.tag, view->getTag());
        EXPECT_EQ (row.kind, kindOf (view));
        CRect rect;
        view->getViewSize (rect);
        EXPECT_EQ (row.rect, rect);
        EXPECT_EQ (row.tooltip, tooltipOf (*view));
    }

    // Entries are compared character by character, so the space that pads the one-digit channels
    // counts. An entry's index is not always its number: in the polyphony menu, index 8 reads
    // "16".
    const std::pair<long, std::vector<std::string>> fixedMenus[] = {
        { T::kExport, { "Bank", "Subbank", "Preset" } },
        { T::kMidiChannel, { "All", " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "11", "12", "13", "14", "15", "16" } },
        { T::kVoiceCount, { "1", "2", "3", "4", "5", "6", "7", "8", "16", "32" } },
        { T::kSkin, { "1", "2", "3" } },
    };
    for (const auto& [tag, entries] : fixedMenus)
        EXPECT_EQ (entries, entriesOf (dynamic_cast<COptionMenu*> (control (tag)))) << tag;

    // The names and the setting menus write in the small font, in green.
    for (long tag : { T::kBankName, T::kSubBankName, T::kPresetName, T::kMidiChannel, T::kVoiceCount, T::kSkin })
    {
        // Both the name fields and the menus are reached through this base class, which holds the
        // font and its colour.
        auto* display = dynamic_cast<CParamDisplay*> (control (tag));
        ASSERT_NE (nullptr, display);
        EXPECT_EQ (11, display->getFont()->getSize()) << tag;
        EXPECT_EQ ((CColor { 0, 255, 0, 255 }), display->getFontColor()) << tag;
    }
    EXPECT_EQ ("Mine", shownName (T::kBankName));
    EXPECT_EQ ("Leads", shownName (T::kSubBankName));
    EXPECT_EQ ("one", shownName (T::kPresetName));
}

} // namespace
} // namespace vornix::test
