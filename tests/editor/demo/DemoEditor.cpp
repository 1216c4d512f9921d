/*
 * Builds a plug-in editor window from fixed coordinates and numbered pictures. Opening makes the
 * frame with the skin behind it, then the tooltip helper, the toolbar and last the panel pictures,
 * so later views lie over earlier ones. Pictures are reference counted: the code that makes one
 * hands it to its views and then gives up its own reference, which leaves the views to keep it
 * alive. Controls report to the editor as their listener, but it ignores their values, so working
 * them changes nothing beyond their own look.
 */
#include "DemoEditor.h"

#include "EditorPictures.h"

#include <cstring>

namespace vornix::test {

namespace {

/** A bitmap of the editor's pictures; the caller passes its reference on to a view. */
CBitmap* picture (long id)
{
    return new CBitmap (id);
}

void setTooltip (CView* view, const char* text)
{
    // The size includes the terminating zero, so the attribute holds a complete C string: "Save"
    // is stored as 5 bytes.
    view->setAttribute (kCViewTooltipAttribute, (long) std::strlen (text) + 1, text);
}

// Returns the view in its own type, so a caller can go on to call setFont or setValue without a
// cast. The frame owns the view from here on and the returned pointer is merely borrowed.
template <typename View>
View* add (CFrame* frame, View* view)
{
    frame->addView (view);
    return view;
}

} // namespace

DemoEditor::DemoEditor (AudioEffect* owner) : AEffGUIEditor (owner)
{
    // Set in the constructor so that the size, 920 by 527, is known before a window exists. The
    // casts are there because the rectangle's fields are short.
    rect.top = 0;
    rect.left = 0;
    rect.bottom = (short) height;
    rect.right = (short) width;
}

DemoEditor::~DemoEditor()
{
    // Covers an editor deleted while its window is open. The call is qualified because virtual
    // dispatch in a destructor goes no further than this class anyway.
    DemoEditor::close();
}

bool DemoEditor::open (void* systemWindow)
{
    AEffGUIEditor::open (systemWindow);
    // Runs before the first bitmap is made from a picture number.
    installEditorPictures();
    frame = new CFrame (CRect (0, 0, width, height), systemWindow, this);
    CBitmap* skin = picture (1000);
    frame->setBackground (skin);
    skin->forget();
    // This 1000 is the tooltip delay in milliseconds and is unrelated to the skin's picture number
    // above.
    tooltips = new CTooltipSupport (frame, 1000);
    addToolbar();
    addPanelPictures();
    return true;
}

void DemoEditor::close()
{
    // The helper was built on the frame, so it goes before the base class closes. Clearing the
    // pointer lets close() run again from the destructor, and the test also covers an editor that
    // was never opened.
    if (tooltips != nullptr)
    {
        tooltips->forget();
        tooltips = nullptr;
    }
    AEffGUIEditor::close();
}

void DemoEditor::idle()
{
    AEffGUIEditor::idle();
}

bool DemoEditor::onWheel (float)
{
    // False reports the wheel movement as not handled.
    return false;
}

void DemoEditor::valueChanged (CControl*)
{
}

void DemoEditor::addToolbar()
{
    // The bitmap stacks the released and the pressed picture, and imageHeight is the height of one
    // of them. It is passed separately because it can differ from the rectangle: Save is 22 rows
    // high with pictures of 21.
    const auto kick = [this] (CRect r, long tag, CCoord imageHeight, long id, const char* tip) {
        CBitmap* b = picture (id);
        auto* button = add (frame, new CKickButton (r, this, tag, imageHeight, b));
        b->forget();
        if (tip != nullptr)
            setTooltip (button, tip);
    };
    // The second picture is shown while the menu is pressed. The menu is returned so that the
    // caller can fill it.
    const auto menu = [this] (CRect r, long tag, long id, long pressedId, long style) {
        CBitmap* b = picture (id);
        CBitmap* p = picture (pressedId);
        auto* m = add (frame, new COptionMenu (r, this, tag, b, p, style));
        b->forget();
        p->forget();
        m->setFont (kNormalFontSmall);
        m->setFontColor (MakeCColor (0, 255, 0));
        return m;
    };
    const auto field = [this] (CRect r, long tag, const char* text) {
        CBitmap* b = picture (134);
        auto* edit = add (frame, new CTextEdit (r, this, tag, text, b));
        b->forget();
        edit->setFont (kNormalFontSmall);
        edit->setFontColor (MakeCColor (0, 255, 0));
        return edit;
    };
    const auto onOff = [this] (CRect r, long tag, long id, const char* tip) {
        CBitmap* b = picture (id);
        auto* button = add (frame, new COnOffButton (r, this, tag, b));
        b->forget();
        setTooltip (button, tip);
        return button;
    };

    kick (CRect (3, 1, 34, 23), 5000, 21, 129, "Save");
    COptionMenu* saveAs = menu (CRect (37, 1, 68, 23), 5009, 130, 131, kNoTextStyle);
    saveAs->addEntry ("New bank ...");

    // Banks open their sub-bank menus, which open their preset menus.
    COptionMenu* banks = menu (CRect (80, 3, 90, 20), 256, 132, 133, kNoTextStyle | kMultipleCheckStyle | kCheckStyle);
    for (const char* bankName : { "Factory", "User" })
    {
        // Nested menus have an empty rectangle and no pictures because they are never added to the
        // frame; they appear through their parent's entry.
        auto* subBanks = new COptionMenu (CRect(), this, 257, nullptr, nullptr, kMultipleCheckStyle | kCheckStyle);
        for (const char* subBankName : { "Basses", "Leads", "Pads" })
        {
            auto* presets = new COptionMenu (CRect(), this, 258, nullptr, nullptr, kMultipleCheckStyle | kCheckStyle);
            for (const char* presetName : { "First", "Second", "Third" })
                presets->addEntry (presetName);
            subBanks->addEntry (presets, subBankName);
            // The parent's entry keeps the sub-menu, so the reference from new is given up once
            // the entry exists.
            presets->forget();
        }
        banks->addEntry (subBanks, bankName);
        subBanks->forget();
    }
    banks->addSeparator();
    banks->addEntry ("New bank ...");
    // Entry 0 is "Factory", the bank named in the field beside the menu.
    banks->checkEntry (0, true);
    field (CRect (90, 3, 169, 20), 5001, "Factory");
    menu (CRect (181, 3, 191, 20), 257, 135, 136, kNoTextStyle);
    field (CRect (191, 3, 270, 20), 5002, "Basses");
    menu (CRect (282, 3, 292, 20), 258, 137, 138, kNoTextStyle);
    field (CRect (292, 3, 379, 20), 5003, "First");
    // These two buttons sit on top of each other and meet at row 12, with 9 and 7 rows matching
    // their picture heights.
    kick (CRect (386, 3, 401, 12), 5006, 9, 147, nullptr);
    kick (CRect (386, 12, 401, 19), 5007, 7, 146, nullptr);
    kick (CRect (414, 1, 442, 23), 5013, 21, 139, "Import Bank");
    COptionMenu* exportMenu = menu (CRect (445, 1, 473, 23), 5014, 140, 141, kNoTextStyle);
    for (const char* entry : { "Bank", "Subbank", "Preset" })
        exportMenu->addEntry (entry);

    COptionMenu* channel = menu (CRect (507, 3, 530, 20), 264, 134, 134, 0);
    // "All" takes index 0, so the index of every later entry equals its channel number.
    channel->addEntry ("All");
    for (const char* entry : { " 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "11", "12", "13", "14", "15", "16" })
        channel->addEntry (entry);
    CBitmap* lamp = picture (148);
    // Two pictures of 10 rows each; the value 1.0 set below selects the second.
    auto* activity = add (frame, new CMovieBitmap (CRect (537, 7, 547, 17), this, 5012, 2, 10, lamp));
    lamp->forget();
    activity->setValue (1.0f);
    COptionMenu* voices = menu (CRect (575, 3, 598, 20), 254, 134, 134, 0);
    for (const char* entry : { "1", "2", "3", "4", "5", "6", "7", "8", "16", "32" })
        voices->addEntry (entry);
    // An index, not a count: entries 0 to 7 are "1" to "8", so 8 selects "16".
    voices->setCurrent (8);
    COptionMenu* skins = menu (CRect (627, 3, 650, 20), 266, 134, 134, 0);
    for (const char* entry : { "1", "2", "3" })
        skins->addEntry (entry);

    onOff (CRect (662, 1, 699, 23), 278, 202, "Open/Close Sound Map Window");
    onOff (CRect (706, 1, 730, 23), 272, 149, "Activate/Deactivate Patch Cable Animation");
    onOff (CRect (735, 0, 769, 24), 99000, 99102, "Learn MIDI assignment");
    COptionMenu* learn = menu (CRect (769, 0, 781, 24), 99001, 99100, 99101, kNoTextStyle | kMultipleCheckStyle | kCheckStyle);
    for (const char* entry : { "New Config", "Save Config As", "Delete Current Config", "-", "Default" })
        learn->addEntry (entry);
    // The "-" takes index 3, which makes "Default" entry 4.
    learn->checkEntry (4, true);
    kick (CRect (786, 1, 823, 23), 273, 22, 150, "Show Top (Synth Controls)");
    kick (CRect (824, 1, 861, 23), 274, 22, 151, "Show Bottom (Sequencer and Keyboard)");
    kick (CRect (861, 1, 898, 23), 275, 22, 152, "Show All (Scroll with Mouse-Wheel)");
    kick (CRect (899, 0, 918, 11), 277, 11, 201, "Decrease Window Size");
    kick (CRect (899, 11, 918, 22), 276, 11, 200, "Increase Window Size");
}

void DemoEditor::addPanelPictures()
{
    // The external input's knob, lamp and output, where the synthesizer panel has them
    // (the panel begins 27 + 53 rows down).
    const CCoord top = 27 + 53;
    CBitmap* knob = picture (3001);
    CBitmap* shadow = picture (3010);
    // Pixels of this green are left out when drawing, so what lies behind shows around the knob.
    for (CBitmap* b : { knob, shadow })
        b->setTransparentColor (MakeCColor (0, 255, 0, 0));
    // The shadow is added before the knob on the same rectangle, so the knob is drawn over it.
    // Both need the same value to show matching pictures: 0.6 lies at 37.8 on the way from picture
    // 0 to 63. With no listener they are display only.
    auto* knobShadow = add (frame, new CMovieBitmap (CRect (63, top + 19, 110, top + 57), nullptr, 0, 64, 38, shadow));
    auto* knobView = add (frame, new CMovieBitmap (CRect (63, top + 19, 110, top + 57), nullptr, 0, 64, 38, knob));
    knobShadow->setValue (0.6f);
    knobView->setValue (0.6f);
    knob->forget();
    shadow->forget();

    CBitmap* lamp = picture (4100);
    lamp->setTransparentColor (MakeCColor (0, 255, 0, 0));
    auto* lampView = add (frame, new CMovieBitmap (CRect (40, top + 27, 51, top + 38), nullptr, 0, 2, 11, lamp));
    lampView->setValue (1.0f);
    lamp->forget();
}

} // namespace vornix::test
