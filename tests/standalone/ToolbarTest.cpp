// The toolbar on its own: its texts and names, its layout at any width, the commands its
// clicks send, the meter's text and bar, and the buttons' faces, rendered into images.

#include "support/MessagePump.h"

#include "CpuMeter.h"
#include "StandaloneLookAndFeel.h"
#include "Toolbar.h"
#include "ToolbarButton.h"
#include "ToolbarFactory.h"
#include "VornixToolbar.h"

#include <gtest/gtest.h>

#include <vector>

namespace standalone {

// Declared in the namespace of CommandEvent because the comparison of two vectors of events finds
// it by argument-dependent lookup; in the unnamed namespace below it would not be found.
bool operator== (const CommandEvent& a, const CommandEvent& b) { return a.id == b.id && a.value == b.value; }

} // namespace standalone

using namespace standalone;
using vornix::test::pumpMessagesUntil;
using vornix::test::runQueuedMessages;

namespace {

struct CommandRecorder final : utilities::listener::Listener<CommandEvent>
{
    // Keeps the events in order of arrival, so that a test can compare the whole sequence at once.
    void onEvent (const CommandEvent& e) override { events.push_back (e); }
    std::vector<CommandEvent> events;
};

class ToolbarTest : public ::testing::Test
{
protected:
    ToolbarTest() { juce::LookAndFeel::setDefaultLookAndFeel (getStandaloneLookAndFeel()); }
    // Runs after the test body, whose toolbars are locals and gone by then, so no component is
    // left using the look and feel when it is deleted.
    ~ToolbarTest() override { deleteStandaloneLookAndFeel(); }

    /** Vornix2's toolbar as the content container sets it up, at a width. */
    std::unique_ptr<vornix::VornixToolbar> makeToolbar (int width)
    {
        auto toolbar = std::make_unique<vornix::VornixToolbar> (nullptr);
        toolbar->initialise();
        toolbar->restoreSettings();
        toolbar->setBounds (0, 0, width, Toolbar::height);
        return toolbar;
    }

    // Paints the component with its children into a transparent image of its own size, without a
    // window or a screen.
    static juce::Image render (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    }

    // As a member it is constructed before the constructor's body and destroyed after the
    // destructor's, so JUCE is running while the look and feel is set and deleted.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
};

} // namespace

TEST_F (ToolbarTest, NamesTextsAndTooltips)
{
    const auto toolbar = makeToolbar (1000);

    // The text is fetched when the table is built, since buttons, labels, the meter and the box
    // each give theirs through a different call.
    struct Case
    {
        juce::Component* component;
        const char* name;
        juce::String text;
        const char* tooltip;
    };

    auto* label = toolbar->getKnobModeLabel();
    const Case cases[] = {
        { toolbar->getSettingsButton(), "Settings", toolbar->getSettingsButton()->getButtonText(), "Audio & MIDI Settings" },
        { toolbar->getPanicButton(), "Panic", toolbar->getPanicButton()->getButtonText(), "Panic" },
        { toolbar->getCpuMeter(), "StdaloneCpuMeter", toolbar->getCpuMeter()->getText(), "" },
        { label, "KnobModeLbl", label->getText(), "" },
        { toolbar->getKnobModeBox(), "KnobModeCb", toolbar->getKnobModeBox()->getText(), "" },
    };
    // In the order of the cases above, as both are read with the same index.
    const char* texts[] = { "Settings", "Panic", "", "Knob Mode:", "Circular" };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        SCOPED_TRACE (cases[i].name);
        ASSERT_NE (nullptr, cases[i].component);
        EXPECT_EQ (juce::String (cases[i].name), cases[i].component->getName());
        EXPECT_EQ (juce::String (texts[i]), cases[i].text);
        EXPECT_TRUE (cases[i].component->isVisible());
        EXPECT_EQ (toolbar.get(), cases[i].component->getParentComponent());

        // A tooltip is compared only where the component can carry one; for another kind the
        // table's empty text is not used.
        if (auto* client = dynamic_cast<juce::SettableTooltipClient*> (cases[i].component))
        {
            EXPECT_EQ (juce::String (cases[i].tooltip), client->getTooltip());
        }
    }

    auto* box = toolbar->getKnobModeBox();
    ASSERT_EQ (3, box->getNumItems());
    const char* modes[] = { "Circular", "Relative Circular", "Linear" };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (juce::String (modes[i]), box->getItemText (i));
        // JUCE keeps item id 0 for "nothing selected", so the ids run from 1 and lie one above the
        // mode's index.
        EXPECT_EQ (i + 1, box->getItemId (i));
    }

    EXPECT_EQ (juce::Colours::white, label->findColour (juce::Label::textColourId));
    EXPECT_EQ (juce::Colour (40, 40, 40), box->findColour (juce::ComboBox::backgroundColourId));
}

TEST_F (ToolbarTest, TheMetersTextIsTheLoadInWholePerCent)
{
    // The load is cut down, not rounded: 0.0099 is 0.99 per cent and shows "0%", and 0.999 shows
    // "99%", so "100%" stands for a full load alone.
    const std::pair<double, const char*> cases[] = {
        { 0.0, "0%" }, { 0.004, "0%" }, { 0.0099, "0%" }, { 0.01, "1%" }, { 0.37, "37%" },
        { 0.5, "50%" }, { 0.999, "99%" }, { 1.0, "100%" },
    };

    for (const auto& [load, text] : cases)
        EXPECT_EQ (juce::String (text), CpuMeter::loadText (load)) << load;
}

TEST_F (ToolbarTest, TheMetersBarFillsItInProportionToTheLoad)
{
    CpuMeter meter;
    meter.setSize (50, 22);
    const auto* lookAndFeel = getStandaloneLookAndFeel();
    const auto background = lookAndFeel->dark;
    const auto bar = lookAndFeel->grey;

    // Gives the column where the bar ends. The walk starts at 1 because column 0 is the frame, so
    // 1 means no bar. Half of 50 pixels covers columns 0 to 24 and gives 25; at full load the walk
    // runs through the right frame too and stops at the width, 50.
    auto barEnd = [&] (double load) {
        // The load is handed straight to the meter, so no timer or message has to run before the
        // picture is taken.
        meter.onEvent ({ load });
        const auto image = render (meter);
        int x = 1;
        while (x < meter.getWidth() && image.getPixelAt (x, 1) == bar)
            ++x;
        // A frame in the bar's colour, then the background where the bar stops.
        EXPECT_EQ (bar, image.getPixelAt (0, 10));
        EXPECT_EQ (bar, image.getPixelAt (49, 10));
        return x;
    };

    // 0.004 of 50 pixels is 0.2, less than one whole pixel.
    EXPECT_EQ (1, barEnd (0.004));        // no bar
    EXPECT_EQ (25, barEnd (0.5));
    EXPECT_EQ (50, barEnd (1.0));         // the whole meter
    // A load that is not a number draws no bar, and one above 1 is held to the meter's width.
    EXPECT_EQ (1, barEnd (std::nan ("")));
    EXPECT_EQ (50, barEnd (3.0));

    meter.onEvent ({ 0.004 });
    // barEnd tells only that the colour is not the bar's; this pixel shows that it is the
    // background.
    EXPECT_EQ (background, render (meter).getPixelAt (2, 1));
}

TEST_F (ToolbarTest, KeepsTheSettingsLeftAndPanicAndMeterRightAtAnyWidth)
{
    for (const int width : { 1000, 920, 300 })
    {
        SCOPED_TRACE (width);
        const auto toolbar = makeToolbar (width);
        const auto settings = toolbar->getSettingsButton()->getBoundsInParent();
        const auto panic = toolbar->getPanicButton()->getBoundsInParent();

        EXPECT_EQ (juce::Point<int> (3, -1), settings.getPosition());
        EXPECT_EQ (23, settings.getHeight());
        // 50 pixels wide with 3 left at the edge: in a toolbar of 1,000 the meter spans 947 to
        // 997, and Panic ends at 941, 6 pixels before it.
        EXPECT_EQ (juce::Rectangle<int> (width - 53, 1, 50, 22), toolbar->getCpuMeter()->getBoundsInParent());
        EXPECT_EQ (width - 59, panic.getRight());
        EXPECT_EQ (-1, panic.getY());
        EXPECT_EQ (23, panic.getHeight());
        // The label and the box follow the settings button's right edge, whatever its width; the
        // label's 80 pixels after a gap of 6 end where the box begins, at 86.
        EXPECT_EQ (juce::Rectangle<int> (settings.getRight() + 6, 4, 80, 16), toolbar->getKnobModeLabel()->getBoundsInParent());
        EXPECT_EQ (juce::Rectangle<int> (settings.getRight() + 86, 2, 120, 20), toolbar->getKnobModeBox()->getBoundsInParent());
    }
}

TEST_F (ToolbarTest, AMessageStandsWholeBetweenTheKnobModeAndPanicAndGoesWhenEmpty)
{
    const auto toolbar = makeToolbar (920);
    auto* message = toolbar->getStatusLabel();
    EXPECT_FALSE (message->isVisible());

    toolbar->setStatusMessage ("No audio output device could be opened: choose one in Settings");
    EXPECT_TRUE (message->isVisible());
    EXPECT_EQ (toolbar->getKnobModeBox()->getRight() + 6, message->getX());
    EXPECT_EQ (toolbar->getPanicButton()->getX() - 6, message->getRight());
    // The text's width in the label's own font is no more than the label's, so the message needs
    // no shortening at this toolbar width.
    EXPECT_LE (message->getFont().getStringWidthFloat (message->getText()), (float) message->getWidth());

    // Drawn: in the toolbar's picture, the message's part is no longer the bare background.
    toolbar->setStatusMessage ({});
    EXPECT_FALSE (message->isVisible());
    // Taken with the message cleared, so that the two pictures differ by the message alone.
    const auto bare = render (*toolbar);
    toolbar->setStatusMessage ("No audio output device is open: choose one in Settings");
    EXPECT_EQ (toolbar->getStatusMessage(), juce::String ("No audio output device is open: choose one in Settings"));
    const auto shown = render (*toolbar);
    // In the toolbar's coordinates, which are also those of the two pictures.
    const auto area = message->getBoundsInParent();
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            changed += shown.getPixelAt (x, y) != bare.getPixelAt (x, y) ? 1 : 0;
    // A lower bound rather than an exact count, since the number of pixels a text covers depends
    // on the font and its smoothing.
    EXPECT_GT (changed, 100);
}

TEST_F (ToolbarTest, ClicksAndChoicesBecomeCommands)
{
    const auto toolbar = makeToolbar (1000);
    CommandRecorder application;
    // The selection made while the toolbar was set up is announced first, by a message.
    ASSERT_TRUE (runQueuedMessages());
    // Added only after the queue has run, so that the announcement from the set-up is not recorded
    // among the commands.
    toolbar->addListener (&application);

    // triggerClick only posts a message, so the messages are pumped until one more event has
    // arrived. Waiting here also keeps the commands of two clicks in order.
    const auto clickAndWait = [&] (juce::Button* button) {
        const auto before = application.events.size();
        button->triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return application.events.size() > before; })) << "the click gave no command";
    };

    clickAndWait (toolbar->getSettingsButton());
    clickAndWait (toolbar->getPanicButton());

    auto* box = toolbar->getKnobModeBox();
    // Sent synchronously, so the command is recorded before the next selection is made.
    box->setSelectedId (2, juce::sendNotificationSync);
    box->setSelectedId (3, juce::sendNotificationSync);
    box->setSelectedId (0, juce::sendNotificationSync);     // nothing selected: no command

    // The buttons send their ids with the value 0. The box sends 101 with the item id less one:
    // item 2 gives 1 and item 3 gives 2.
    const std::vector<CommandEvent> expected { { 1, 0 }, { 2, 0 }, { 101, 1 }, { 101, 2 } };
    EXPECT_EQ (expected, application.events);
    // Clearing the selection leaves the last mode chosen in force.
    EXPECT_EQ (2, toolbar->getKnobMode());
}

TEST_F (ToolbarTest, ButtonsShowTheirProductsColourWhileHeldDown)
{
    DefaultToolbarFactory shellFactory;
    auto shellToolbar = shellFactory.createToolbar (nullptr);
    shellToolbar->initialise();
    const auto vornixToolbar = makeToolbar (1000);

    // Plain pointers: the two toolbars stay owned by the locals above, which outlive the loop.
    const std::pair<Toolbar*, juce::Colour> cases[] = {
        { shellToolbar.get(), juce::Colour (128, 128, 128) },
        { vornixToolbar.get(), juce::Colour (107, 182, 193) },
    };

    for (const auto& [toolbar, colour] : cases)
    {
        auto* button = toolbar->getPanicButton();
        EXPECT_EQ (colour, button->getPressedColour());

        const auto face = [&] (bool down) {
            juce::Image image (juce::Image::ARGB, button->getWidth(), button->getHeight(), true);
            juce::Graphics g (image);
            // Called directly with the pressed state as an argument, so the face can be drawn held
            // down without a mouse.
            button->paintButton (g, false, down);
            return image.getPixelAt (5, button->getHeight() / 2);
        };

        EXPECT_EQ (juce::Colour (40, 40, 40), face (false));
        EXPECT_EQ (colour, face (true));
    }

    // The default factory makes a toolbar of another type, so the first case really tests the
    // shell's own colour.
    EXPECT_EQ (nullptr, dynamic_cast<vornix::VornixToolbar*> (shellToolbar.get()));
}
