// A sheet of one widget of every kind on module panels, drawn by the widget frame through
// its offscreen picture and saved as an artefact (widget-sheet.png) to look at.

#include "AButtonGroup.h"
#include "AChoice.h"
#include "ACloseButton.h"
#include "ADisplay.h"
#include "AKickButton.h"
#include "AKnob.h"
#include "ALamp.h"
#include "ASlider.h"
#include "ASwitch.h"
#include "EditorPictures.h"
#include "FontFaces.h"
#include "support/Artefacts.h"
#include "support/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace vornix::test {
namespace {

constexpr int kSheetWidth = 920;
constexpr int kSheetHeight = 300;

/** A module of the sheet: its frame, its title and its family's accent. */
struct Module
{
    juce::Rectangle<int> area;
    const char* title;
    juce::Colour accent;
};

/** A label under a widget. */
struct Label
{
    const AComponent* widget;
    const char* text;
};

/** The slot a slider's handle runs in, as the panel pictures print it under the slider. */
struct Slot
{
    const AComponent* slider;
    const SliderDescriptor* style;
};

/** A sunken slot along the handle's travel: dark, with its lower and right edges lit. */
void drawSlot (juce::Graphics& g, const Slot& slot)
{
    const AComponent& s = *slot.slider;
    const SliderDescriptor& d = *slot.style;
    juce::Rectangle<float> track;
    if (d.steps > 1)
        track = juce::Rectangle<float> ((float) s.x, (float) s.y, (float) s.width, (float) s.height).reduced (0.5f);
    else if (d.horizontal)
        track = { (float) s.x + (float) d.handleWidth * 0.5f, (float) s.y + (float) s.height * 0.5f - 2.0f, (float) d.travel, 4.0f };
    else
        track = { (float) s.x + (float) s.width * 0.5f - 2.0f, (float) s.y + (float) d.handleHeight * 0.5f, 4.0f, (float) d.travel };
    g.setColour (juce::Colour (0xff15171a));
    g.fillRoundedRectangle (track, 2.0f);
    g.setColour (juce::Colour (0xff4a505a));
    g.drawHorizontalLine ((int) track.getBottom(), track.getX() + 1.0f, track.getRight() - 1.0f);
}

/** The sheet's panel picture: the panel ground, module frames with their titles and accent
    rules, the sliders' slots and the labels under the widgets, as the editor's pictures draw
    them. */
juce::Image drawSheet (const std::vector<Module>& modules, const std::vector<Slot>& slots, const std::vector<Label>& labels)
{
    juce::Image sheet (juce::Image::RGB, kSheetWidth, kSheetHeight, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff202226));
    for (const Module& m : modules)
    {
        const auto area = m.area.toFloat().reduced (0.5f);
        g.setColour (juce::Colour (0xff2a2d33));
        g.fillRoundedRectangle (area, 6.0f);
        g.setColour (juce::Colour (0xff3b4048));
        g.drawRoundedRectangle (area, 6.0f, 1.0f);
        g.setColour (juce::Colour (0xff4a505a));
        g.drawHorizontalLine (m.area.getY() + 1, (float) m.area.getX() + 5.0f, (float) m.area.getRight() - 5.0f);
        g.setColour (juce::Colour (0xffe9e4d4));
        g.setFont (vstgui_detail::makeFont (11, kBoldFace).withExtraKerningFactor (0.09f));
        g.drawText (m.title, m.area.getX(), m.area.getY() + 1, m.area.getWidth(), 16, juce::Justification::centred);
        g.setColour (m.accent);
        const int ruleWidth = 36;
        g.fillRect (m.area.getCentreX() - ruleWidth / 2, m.area.getY() + 18, ruleWidth, 3);
    }
    for (const Slot& slot : slots)
        drawSlot (g, slot);
    g.setFont (vstgui_detail::makeFont (9, kBoldFace).withExtraKerningFactor (0.06f));
    g.setColour (juce::Colour (0xffe9e4d4));
    for (const Label& l : labels)
    {
        const int centre = l.widget->x + l.widget->width / 2;
        g.drawText (l.text, centre - 40, l.widget->y + l.widget->height + 4, 80, 11, juce::Justification::centredTop);
    }
    return sheet;
}

/** The share (percent) of the opaque pixels of frame n of a strip (resource id) that show on
    the screen unchanged. A frame without opaque pixels (a disabled frame, drawn faded) is
    compared as it shows laid over the ground picture. Pixels the strip leaves out (key green,
    fully transparent) are not counted. */
int countMatchingPixels (const juce::Image& shown, juce::Point<int> at, const juce::Image& ground, juce::Point<int> groundAt,
                         long id, int frameHeight, int frame)
{
    const BitmapResource resource = findEditorPicture (id);
    const juce::Image strip = decodedPicture (resource);
    const auto near = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2
            && std::abs (a.getBlue() - b.getBlue()) <= 2;
    };
    const auto leftOut = [] (juce::Colour p) { return p.getAlpha() == 0 || (p.getRed() == 0 && p.getGreen() == 255 && p.getBlue() == 0); };
    bool faded = true;
    for (int y = 0; y < frameHeight && faded; ++y)
        for (int x = 0; x < strip.getWidth() && faded; ++x)
        {
            const juce::Colour p = strip.getPixelAt (x, frame * frameHeight + y);
            faded = leftOut (p) || p.getAlpha() != 255;
        }
    int matching = 0, counted = 0;
    for (int y = 0; y < frameHeight; ++y)
    {
        for (int x = 0; x < strip.getWidth(); ++x)
        {
            const juce::Colour p = strip.getPixelAt (x, frame * frameHeight + y);
            if (leftOut (p) || (! faded && p.getAlpha() != 255))
                continue;
            ++counted;
            const juce::Colour expected = ground.getPixelAt (groundAt.x + x, groundAt.y + y).overlaidWith (p);
            matching += near (shown.getPixelAt (at.x + x, at.y + y), expected) ? 1 : 0;
        }
    }
    return counted > 0 ? matching * 100 / counted : 0;
}

TEST (WidgetPicture, OneWidgetOfEachKindOnASheet)
{
    CacheUser cache;
    FakePlugin plugin;
    TestInstrument instrument (plugin);
    VornakGuiInterface gui;
    instrument.setGuiInterface (&gui);
    plugin.gui = &gui;
    FrameFixture fixture (&instrument, &gui, kSheetWidth, kSheetHeight, kSheetHeight);
    FlatPanel& sheet = *fixture.root;

    // Values to show: every knob at its own angle, sliders and switches part way.
    const float values[] = { 0.72f, 0.35f, 0.5f, 0.9f, 0.5f, 0.3f, 0.6f, 0.5f, 0.8f, 0.25f, 0.6f, 1.0f, 0.5f, 0.9f, 1.0f };
    for (int i = 0; i < (int) std::size (values); ++i)
        plugin.values[i] = values[i];

    // OSCILLATOR: the knobs.
    AKnob* frequency = sheet.addKnob (0, 0, 34, 52);
    AKnob* fine = sheet.addKnob (1, 1, 104, 59);
    AKnob* width = sheet.addKnob (2, 2, 156, 60);
    AKnob* level = sheet.addKnob (3, 3, 208, 60);
    AKnob* a440 = sheet.addKnob (7, 4, 258, 59);
    AKnob* bend = sheet.addKnob (4, 5, 34, 150);
    AKnob* range = sheet.addKnob (5, 6, 110, 150);
    AKnob* glide = sheet.addKnob (6, 7, 160, 140);

    // FILTER AND MIXER: the sliders.
    ASlider* attack = sheet.addSlider (0, 8, 326, 52);
    ASlider* decay = sheet.addSlider (3, 9, 376, 54);
    ASlider* step = sheet.addSlider (9, 10, 424, 48);
    ASlider* pan = sheet.addSlider (1, 11, 466, 60);
    ASlider* mode = sheet.addSlider (14, 12, 474, 130);
    ASlider* octave = sheet.addSlider (13, 13, 530, 143);
    ASlider* route = sheet.addSlider (12, 14, 562, 145);

    // UTILITIES: switches, lamps, buttons, a display and a choice.
    ASwitch* run = sheet.addSwitch (0, 20, 634, 50);
    AKickButton* porta = sheet.addKickButton (3, 21, 686, 55);
    ASwitch* invert = sheet.addSwitch (10, 22, 728, 54);
    ASwitch* am = sheet.addSwitch (8, 23, 770, 64);
    ASwitch* sync = sheet.addSwitch (4, 24, 812, 60);
    ASwitch* syncOff = sheet.addSwitch (5, 25, 840, 60);
    syncOff->setEnabled (false);
    ALamp* lfoLamp = sheet.addLamp (1, 1, 870, 61);
    sheet.addLamp (2, 2, 886, 61);
    plugin.values[20] = 1.0f;
    plugin.values[22] = 0.9f;
    plugin.values[24] = 0.9f;
    plugin.lamps[1] = 1;

    AButton* curve = sheet.addButton (0, 634, 132);
    AButtonGroup tools;
    AButton* toolButtons[3];
    for (int i = 0; i < 3; ++i)
    {
        toolButtons[i] = sheet.addButton (5 + i, 686 + 26 * i, 130);
        tools.addButton (toolButtons[i], i);
    }
    tools.setSelected (1, false);
    AButton* undo = sheet.addButton (12, 774, 130);
    undo->setEnabled (false);
    auto* close = new ACloseButton();
    close->setPosition (888, 16);
    sheet.addChild (close);

    const ADisplayStyle status (nullptr, 110, 20, 11, { 233, 228, 212, 255 }, ADisplayStyle::left, kBoldFace);
    auto* display = new ADisplay (&status, "ASSIGNED", false);
    display->setPosition (634, 196);
    sheet.addChild (display);
    ChoiceDescriptor voices ({ "Poly", "Mono", "Unison" }, kNormalFontSmall, 11, 0, { 233, 228, 212, 255 }, { 169, 164, 150, 255 }, nullptr);
    auto* choice = new AChoice (&voices, nullptr);
    choice->setBounds (770, 196, 110, 20);
    choice->setSelectedIndex (2);
    sheet.addChild (choice);

    sheet.picture = drawSheet (
        { { { 12, 12, 292, 276 }, "OSCILLATOR", juce::Colour (0xffe0a030) },
          { { 312, 12, 292, 276 }, "FILTER AND MIXER", juce::Colour (0xff3fb5a8) },
          { { 612, 12, 296, 276 }, "UTILITIES", juce::Colour (0xff8fa37a) } },
        { { attack, gui.getSliderDescriptor (0) }, { decay, gui.getSliderDescriptor (3) }, { step, gui.getSliderDescriptor (9) },
          { pan, gui.getSliderDescriptor (1) }, { mode, gui.getSliderDescriptor (14) }, { octave, gui.getSliderDescriptor (13) },
          { route, gui.getSliderDescriptor (12) } },
        { { frequency, "FREQUENCY" }, { fine, "FINE" }, { width, "WIDTH" }, { level, "LEVEL" }, { a440, "A440" },
          { bend, "BEND" }, { range, "RANGE" }, { glide, "GLIDE" }, { attack, "ATTACK" }, { decay, "DECAY" },
          { step, "STEP" }, { pan, "PAN" }, { mode, "MODE" }, { octave, "OCT" }, { route, "BUS" }, { run, "RUN" },
          { porta, "PORTA" }, { invert, "INVERT" }, { am, "AM" }, { sync, "SYNC" }, { lfoLamp, "LFO" }, { curve, "CURVE" },
          { toolButtons[1], "TOOLS" }, { undo, "UNDO" } });

    // A MIDI-learn mark, and the value popup of a knob being turned.
    gui.notifyLearnState (6, 0.0f);
    fine->showValuePopup();
    fixture.frame->idleAt (-1, -1);

    const juce::Image shown = fixture.render();
    const juce::File saved = saveArtefact (shown, "widget-sheet.png");
    EXPECT_TRUE (saved.existsAsFile());

    const juce::Point<int> origin (0, FrameFixture::kToolbar);
    const auto at = [&origin] (const AComponent* c) { return origin + juce::Point<int> (c->x, c->y); };
    const auto matching = [&] (const AComponent* c, long id, int frameHeight, int frame)
    { return countMatchingPixels (shown, at (c), sheet.picture, { c->x, c->y }, id, frameHeight, frame); };
    EXPECT_GE (matching (frequency, 3001, 38, frequency->getFrameIndex()), 90) << "the knob's frame, whole";
    EXPECT_EQ (46, frequency->getFrameIndex());
    EXPECT_GE (matching (a440, 4014, 24, a440->getFrameIndex()), 90);
    EXPECT_EQ (juce::Colour (255, 0, 0), shown.getPixelAt (at (range).x, at (range).y + 20)) << "the learn mark";
    EXPECT_EQ (juce::Colour (224, 208, 160), shown.getPixelAt (at (fine).x + fine->width + 100, at (fine).y + fine->height + 12))
        << "the value popup beside the knob";
    EXPECT_EQ (1, lfoLamp->getShownState());
    EXPECT_GE (matching (lfoLamp, 4100, 11, 1), 90) << "the lit lamp";
    EXPECT_GE (matching (syncOff, 4019, 13, 2), 90) << "the disabled latch shows its third frame";
    EXPECT_GE (matching (toolButtons[1], 4506, 20, 1), 90) << "the selected tool";
}

} // namespace
} // namespace vornix::test
