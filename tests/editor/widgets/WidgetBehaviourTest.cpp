// What the widgets do besides moving values: MIDI learn, value popups, lamps, buttons and
// groups, menus and displays.

#include "AButtonGroup.h"
#include "AChoice.h"
#include "ADisplay.h"
#include "AKnob.h"
#include "ALamp.h"
#include "AOptionMenu.h"
#include "ASlider.h"
#include "ASwitch.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace vornix::test {
namespace {

// Gives each widget test a bare panel of the editor's size, 920 x 1093, with a fake plug-in behind
// it and a clock that moves only when told to. Tests add widgets to root, call their mouse
// handlers or root's directly, and read the effects back from plugin, instrument and root. Nothing
// timed happens by itself: the clock has to be advanced and idle() called before a popup opens or
// a lamp goes off.
struct WidgetTest : ::testing::Test
{
    // Runs once all the members exist, so gui can be handed to both the instrument and the
    // plug-in. The tests add their widgets after that.
    WidgetTest()
    {
        instrument.setGuiInterface (&gui);
        plugin.gui = &gui;
        clock.set (5000000);
    }

    CacheUser cache;
    FakeClock clock;
    FakePlugin plugin;
    TestInstrument instrument { plugin };
    VornakGuiInterface gui;
    // Declared last and so destroyed first: the panel goes while the instrument and the interface
    // it was given still exist.
    std::unique_ptr<FlatPanel> root = std::make_unique<FlatPanel> (&instrument, &gui, 920, 1093);
};

// Each widget gets a full press, drag and release, because a change could come from any of the
// three. The slider's window is covered by the count of three, and learnTarget ends at 14, the
// parameter pressed last.
TEST_F (WidgetTest, WhileLearningAPressOpensTheLearnWindowAndChangesNothing)
{
    plugin.values[12] = 0.5f;
    AKnob* knob = root->addKnob (0, 12, 100, 100);
    ASlider* slider = root->addSlider (0, 13, 200, 100);
    ASwitch* toggle = root->addSwitch (1, 14, 300, 100);
    instrument.learning = true;

    for (AComponent* widget : std::initializer_list<AComponent*> { knob, slider, toggle })
    {
        EXPECT_TRUE (widget->onMouseDown (3, 3, kLButton));
        widget->onMouseDrag (3, 60, kLButton);
        widget->onMouseUp (3, 60, kLButton);
    }
    ASSERT_EQ (3u, instrument.learnWindows.size());
    using Opened = std::pair<AComponent*, int>;
    EXPECT_EQ (Opened (knob, 12), instrument.learnWindows[0]);
    EXPECT_EQ (Opened (toggle, 14), instrument.learnWindows[2]);
    EXPECT_EQ (14, instrument.learnTarget);
    EXPECT_TRUE (plugin.writes.empty());
    EXPECT_TRUE (plugin.edits.empty()) << "no gesture for the host";
    EXPECT_EQ (nullptr, root->getPopup()) << "no value popup either";
}

// Deleting a widget must take it off the interface's list for its parameter. The listener is
// registered for the same three parameters, so its record shows that the broadcasts really went
// out.
TEST_F (WidgetTest, AWidgetDeletedWhileTheEditorStaysOpenNoLongerHearsItsParameter)
{
    struct Listener final : AParameterReceptor
    {
        void parameterChanged (int index, float) override { values.push_back (index); }
        void setLearnState (float) override { ++learnStates; }
        std::vector<int> values;
        int learnStates = 0;
    } listener;
    for (int index : { 12, 13, 14 })
        gui.addReceptor (index, &listener);

    // A broadcast that reached a deleted widget would touch freed memory (AddressSanitizer
    // stops the test there); the receptor registered beside them still hears every one.
    for (AComponent* widget : std::initializer_list<AComponent*> { root->addKnob (0, 12, 100, 100), root->addSlider (0, 13, 200, 100),
                                                                    root->addSwitch (1, 14, 300, 100) })
    {
        // Taken off the panel first, so that root neither draws nor deletes a widget that is
        // already gone.
        root->removeChild (widget);
        delete widget;
    }
    for (int index : { 12, 13, 14 })
    {
        gui.notifyParameterChanged (index, 0.75f);
        gui.notifyLearnState (index, 1.0f);
    }
    EXPECT_EQ ((std::vector<int> { 12, 13, 14 }), listener.values);
    EXPECT_EQ (3, listener.learnStates);

    // The listener is a local of this test and dies before the fixture's gui, which must not be
    // left pointing to it.
    for (int index : { 12, 13, 14 })
        gui.removeReceptor (index, &listener);
}

// Knob and switch share parameter 12, so one notification concerns both, and only the knob may
// show it. State -1 means no outline.
TEST_F (WidgetTest, LearnStatesDrawTheirOutlineAndSwitchesIgnoreThem)
{
    AKnob* knob = root->addKnob (0, 12, 100, 100);
    ASwitch* toggle = root->addSwitch (1, 12, 300, 100);
    EXPECT_EQ (-1, knob->getLearnState());
    gui.notifyLearnState (12, 2.0f);
    EXPECT_EQ (2, knob->getLearnState());

    juce::Image image (juce::Image::RGB, 920, 1093, true);
    juce::Graphics g (image);
    CDrawContext context (nullptr, g, CRect (0, 0, 920, 1093));
    root->draw (&context, 0, 0);
    // The outline is looked for at the knob's left edge, halfway down, and at its last column, 100
    // + width - 1. The switch's left edge is checked the same way for its absence.
    EXPECT_EQ (juce::Colours::lime, image.getPixelAt (100, 100 + knob->height / 2)) << "green for state 2";
    EXPECT_EQ (juce::Colours::lime, image.getPixelAt (100 + knob->width - 1, 110));
    EXPECT_NE (juce::Colours::lime, image.getPixelAt (300, 100 + toggle->height / 2));

    CRect drawn;
    // Marks the panel as drawn, so that isDrawn() turning false below can only come from the learn
    // state going back to -1.
    root->update (&context, 0, 0, drawn);
    gui.notifyLearnState (12, -1.0f);
    EXPECT_FALSE (root->isDrawn()) << "the outline's surroundings are drawn again";
}

// The side is chosen for each axis separately, and the popup touches a corner of the slider. At
// 100, 100 it goes right and below: 100 + 17 = 117 and 100 + 81 = 181. At 600, 450 it goes left
// and above: 600 - 192 = 408 and 450 - 30 = 420. The other two cases mix the axes.
TEST_F (WidgetTest, ValuePopupsOpenBesideTheirWidgetTowardsTheWindowsMiddle)
{
    struct Case
    {
        int x, y;
        int popupX, popupY;
    };
    // a slider 17 x 81; the popup is 192 x 30
    for (const Case& c : { Case { 100, 100, 117, 181 }, Case { 600, 450, 600 - 192, 450 - 30 }, Case { 600, 100, 408, 181 },
                           Case { 100, 450, 117, 420 } })
    {
        ASlider* slider = root->addSlider (0, 13, c.x, c.y);
        EXPECT_TRUE (slider->onMouseDown (5, 5, kLButton));
        const AComponent& popup = slider->getValuePopup().getPopup();
        EXPECT_EQ (&popup, root->getPopup());
        EXPECT_EQ (CPoint (c.popupX, c.popupY), CPoint (popup.x, popup.y)) << c.x << ", " << c.y;
        slider->onMouseUp (5, 5, kLButton);
        EXPECT_EQ (nullptr, root->getPopup());
    }

    plugin.unnamed = 14;
    ASlider* nameless = root->addSlider (0, 14, 100, 100);
    nameless->onMouseDown (5, 5, kLButton);
    EXPECT_EQ (nullptr, root->getPopup()) << "a parameter without a name shows no popup";
}

// The move starts the wait and idle() ends it, only once more than 1000 ms have passed: at 1000
// there is no popup, at 1001 there is.
TEST_F (WidgetTest, RestingOnAKnobForASecondShowsItsValue)
{
    AKnob* knob = root->addKnob (0, 12, 100, 100);
    EXPECT_TRUE (root->onMouseMoved (110, 110, 0));
    clock.advance (1000);
    root->idle();
    EXPECT_EQ (nullptr, root->getPopup()) << "not before a whole second";
    clock.advance (1);
    root->idle();
    EXPECT_EQ (&knob->getValuePopup().getPopup(), root->getPopup());
    root->onMouseMoved (500, 500, 0);
    EXPECT_EQ (nullptr, root->getPopup()) << "leaving the knob hides it";

    instrument.tooltips = false;
    root->onMouseMoved (110, 110, 0);
    clock.advance (5000);
    root->idle();
    EXPECT_EQ (nullptr, root->getPopup()) << "tooltips off";
}

// The hold counts from the lighting, not from the moment the off is noticed. Lit at 0 and seen off
// at 60, the lamp still shows at 100 and goes dark at 101; counted from 60 it would stay lit until
// 160.
TEST_F (WidgetTest, ALampLitForOneTickStaysLitForATenthOfASecond)
{
    ALamp* lamp = root->addLamp (1, 4, 50, 50);
    plugin.lamps[4] = 1;
    root->idle();
    EXPECT_EQ (1, lamp->getShownState());
    plugin.lamps[4] = 0;
    clock.advance (60);
    root->idle();
    EXPECT_EQ (1, lamp->getShownState());
    clock.advance (40);
    root->idle();
    EXPECT_EQ (1, lamp->getShownState()) << "exactly 100 ms is still within the hold";
    clock.advance (1);
    root->idle();
    EXPECT_EQ (0, lamp->getShownState());

    // A lamp of its own: a pending off goes off at the first idle after the hold.
    ALamp alone (gui.getSwitchDescriptor (1), nullptr, 0);
    // On and off arrive at the same instant. The off is kept pending, and idle() carries it out
    // without another setLampState().
    alone.setLampState (1);
    alone.setLampState (0);
    EXPECT_EQ (1, alone.getShownState());
    clock.advance (101);
    alone.idle();
    EXPECT_EQ (0, alone.getShownState());
}

// The log also fixes the order of events: a momentary button is already down when it reports its
// press and still down when it reports its release, hence "release 1" although its state is 0
// afterwards. The disabled button's refused press leaves no entry, but its release does.
TEST_F (WidgetTest, AMomentaryButtonIsDownWhilePressedAndADisabledOneStillReportsItsRelease)
{
    struct Recorder final : AButtonListener
    {
        void buttonPressed (AButton* b, long) override { log.push_back ("press " + std::to_string (b->getState())); }
        void buttonReleased (AButton* b, long) override { log.push_back ("release " + std::to_string (b->getState())); }
        std::vector<std::string> log;
    } recorder;

    AButton* button = root->addButton (1, 10, 10);
    button->setListener (&recorder);
    button->setMomentary (true);
    EXPECT_TRUE (button->onMouseDown (2, 2, kLButton));
    EXPECT_EQ (1, button->getState());
    button->onMouseUp (2, 2, kLButton);
    EXPECT_EQ (0, button->getState());

    AButton* plain = root->addButton (2, 40, 10);
    plain->setListener (&recorder);
    plain->onMouseDown (2, 2, kLButton);
    EXPECT_EQ (0, plain->getState()) << "a plain button keeps what its listener gives it";
    plain->setEnabled (false);
    EXPECT_FALSE (plain->onMouseDown (2, 2, kLButton));
    EXPECT_TRUE (plain->onMouseUp (2, 2, kLButton));
    EXPECT_EQ ((std::vector<std::string> { "press 1", "release 1", "press 0", "release 0" }), recorder.log);
}

// In the strings of states the first digit is b[0]. Shift clicks take 100 to 110, then to 010,
// where a further one on b[1] is refused because nothing would be left down.
TEST_F (WidgetTest, AButtonGroupSelectsOneAndShiftTogglesButNeverTheLast)
{
    struct Recorder final : AButtonGroupListener
    {
        void selectionChanged (AButtonGroup*, AButton* b, long) override { log.push_back ("only " + std::to_string (b->getId())); }
        void selectionToggled (AButtonGroup*, AButton* b, long) override { log.push_back ("toggled " + std::to_string (b->getId())); }
        std::vector<std::string> log;
    } recorder;

    AButtonGroup group;
    group.setListener (&recorder);
    AButton* b[3];
    for (int i = 0; i < 3; ++i)
    {
        b[i] = root->addButton (1 + i, 20 * i, 0);
        group.addButton (b[i], i + 1);
    }
    const auto states = [&b] {
        return std::to_string (b[0]->getState()) + std::to_string (b[1]->getState()) + std::to_string (b[2]->getState());
    };

    group.setSelected (0, true);
    EXPECT_EQ ("100", states());
    b[1]->onMouseDown (1, 1, kLButton | kShift);
    EXPECT_EQ ("110", states());
    b[0]->onMouseDown (1, 1, kLButton | kShift);
    EXPECT_EQ ("010", states());
    b[1]->onMouseDown (1, 1, kLButton | kShift);
    EXPECT_EQ ("010", states()) << "the last one down stays down";

    // Without shift toggling, a shift click selects like a plain one: b[2] goes down and b[1]
    // comes up.
    group.setShiftToggles (false);
    b[2]->onMouseDown (1, 1, kLButton | kShift);
    EXPECT_EQ ("001", states());

    // Drops whatever the clicks logged, so the empty log below speaks only for the calls made from
    // code, which tell the listener nothing.
    recorder.log.clear();
    // setSelected() counts from 0, so 3 is past the last button and clears them all. selectById()
    // takes the id given to addButton(), so 2 is b[1].
    group.setSelected (3, true);
    EXPECT_EQ ("000", states());
    group.selectById (2);
    EXPECT_EQ ("010", states());
    EXPECT_TRUE (recorder.log.empty());
}

// Values 1000 to 1255 fill the 256 places. The next entry is still added, making 257, but its
// value is not kept: the call returns false and asking for it gives -1, as does an index out of
// range.
TEST_F (WidgetTest, OptionMenusKeepAValueForTheirFirst256Entries)
{
    auto* menu = new AOptionMenu (CRect(), nullptr, 0, this, 42);
    for (int i = 0; i < 256; ++i)
        ASSERT_TRUE (menu->addEntryWithValue (("Source " + std::to_string (i)).c_str(), 1000 + i));
    EXPECT_FALSE (menu->addEntryWithValue ("one too many", 7));
    EXPECT_EQ (257, menu->getNbEntries());
    EXPECT_EQ (1255, menu->getEntryValue (255));
    EXPECT_EQ (-1, menu->getEntryValue (256));
    EXPECT_EQ (-1, menu->getEntryValue (-1));
    EXPECT_EQ (42, menu->getOwnerValue());
    // The menu was never added to a panel, so the test gives up its own reference.
    menu->forget();
}

// The mark "-G" disables an item and is cut from its text: "-GMono" shows as "Mono". Choosing from
// the menu tells the listener, while setSelectedIndex() only moves the selection.
TEST_F (WidgetTest, AChoiceShowsMarkedItemsUnchoosable)
{
    ChoiceDescriptor items ({ "Poly", "-GMono", "Unison" }, kNormalFontSmall, 11, 0, kWhiteCColor, { 127, 127, 127, 255 }, nullptr);
    struct Recorder final : AChoiceListener
    {
        void choiceChanged (AChoice*, int index) override { chosen.push_back (index); }
        std::vector<int> chosen;
    } recorder;
    auto* choice = new AChoice (&items, &recorder);
    root->addChild (choice);

    COptionMenu& menu = choice->getMenu();
    ASSERT_EQ (3, menu.getNbEntries());
    EXPECT_STREQ ("Mono", menu.getEntry (1));
    EXPECT_FALSE (menu.isEntryEnabled (1));
    EXPECT_TRUE (menu.isEntryEnabled (2));
    EXPECT_EQ (AChoice::kItemsPerColumn, menu.getNbItemsPerColumn());

    menu.chooseEntry (&menu, 2);
    EXPECT_EQ (std::vector<int> { 2 }, recorder.chosen);
    EXPECT_EQ (2, choice->getSelectedIndex());
    choice->setSelectedIndex (9);
    EXPECT_EQ (2, choice->getSelectedIndex()) << "kept within the items";
    choice->setSelectedIndex (0);
    EXPECT_EQ (0, choice->getSelectedIndex());
    EXPECT_EQ (std::vector<int> { 2 }, recorder.chosen) << "selecting tells nobody";
}

TEST_F (WidgetTest, ADisplayKeepsAtMost255Characters)
{
    const ADisplayStyle style (nullptr, 100, 20, 10, kWhiteCColor, ADisplayStyle::left, 0);
    const std::string longText (1000, 'x');
    ADisplay display (&style, longText.c_str(), false);
    EXPECT_EQ (ADisplay::kMaxText, display.getText().size());
    display.setText ("ASSIGNED");
    EXPECT_EQ ("ASSIGNED", display.getText());
    display.setText (nullptr);
    EXPECT_EQ ("", display.getText());
}

// The knob's popup is opened once and drawn twice, with hasValueText switched off in between, so
// the popup has to ask for the value text as it draws.
TEST_F (WidgetTest, AValuePopupWithoutAValueTextShowsOnlyTheName)
{
    plugin.values[12] = 0.5f;
    AKnob* knob = root->addKnob (0, 12, 100, 100);
    knob->showValuePopup();
    const AComponent& popup = knob->getValuePopup().getPopup();

    // Counts dark pixels, of brightness below 0.3, in a band 12 rows high and 116 columns wide in
    // the popup's lower half. The image starts out black, so a count of 0 also needs the popup to
    // paint a light background over the whole band.
    const auto secondLineInk = [&] {
        juce::Image image (juce::Image::RGB, 920, 1093, true);
        juce::Graphics g (image);
        CDrawContext context (nullptr, g, CRect (0, 0, 920, 1093));
        CRect out;
        root->drawPopup (&context, 0, 0, out);
        int ink = 0;
        for (int y = popup.y + 16; y < popup.y + 28; ++y)
            for (int x = popup.x + 4; x < popup.x + 120; ++x)
                ink += image.getPixelAt (x, y).getBrightness() < 0.3f ? 1 : 0;
        return ink;
    };
    EXPECT_GT (secondLineInk(), 20) << "\"50.0 %\" under the name";
    plugin.hasValueText = false;
    EXPECT_EQ (0, secondLineInk());
}

} // namespace
} // namespace vornix::test
