#pragma once

#include "AFrame.h"
#include "APanel.h"
#include "BitmapCache.h"
#include "EditorTestSupport.h"
#include "GuiInterface.h"
#include "InstrumentInterface.h"
#include "VornakGuiInterface.h"
#include "VstInstInterface.h"
#include "WidgetClock.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vornix::test {

/** The plug-in side of the editor for widget tests: values by index, with every write and
    edit bracket recorded. */
struct FakePlugin final : VstInstInterface
{
    void setParameterAutomated (int index, float value) override
    {
        values[index] = value;
        writes.emplace_back (index, value);
        if (gui != nullptr)
            gui->notifyParameterChanged (index, value);
    }
    float getParameter (int index) override
    {
        const auto found = values.find (index);
        return found != values.end() ? found->second : 0.0f;
    }
    void playNote (int note, int velocity) override { notes.emplace_back (note, velocity); }
    bool formatParameterValue (int index, char* text, std::size_t size) override
    {
        if (! hasValueText)
            return false;
        std::snprintf (text, size, "%.1f %%", 100.0 * getParameter (index));
        return true;
    }
    void getParameterDisplayName (int index, char* text, std::size_t size) override
    {
        std::snprintf (text, size, "%s", index == unnamed ? "" : ("Cutoff " + std::to_string (index)).c_str());
    }
    void selectControlParameter (int) override {}
    bool isPanelParameter (int index) override { return index < 178; }
    int getSwitchState (int n) override { return lamps[n]; }
    bool beginEdit (int index) override
    {
        edits.push_back (index);
        return true;
    }
    bool endEdit (int index) override
    {
        edits.push_back (-1 - index);
        return true;
    }
    bool requestWindowSize (int, int) override { return true; }

    std::map<int, float> values;
    std::map<int, int> lamps;
    std::vector<std::pair<int, float>> writes;
    std::vector<std::pair<int, int>> notes;
    /** Brackets: index for a begin, -1 - index for an end. */
    std::vector<int> edits;
    /** The editor's broadcast, as the plug-in tells it after each write. */
    GuiInterface* gui = nullptr;
    bool hasValueText = true;
    /** An index without a display name. */
    int unnamed = -1;
};

/** An instrument interface over the fake plug-in, with MIDI learn as plain fields. */
struct TestInstrument : InstrumentInterface
{
    explicit TestInstrument (FakePlugin& fake) : InstrumentInterface (&fake) {}

    void learnAssignment (int, int, int) override {}
    void removeAssignment (int) override {}
    int getAssignedChannel (int) override { return 0; }
    int getAssignedControl (int) override { return -1; }
    void setLearnMin (float) override {}
    void setLearnMax (float) override {}
    float getLearnMin (int, int, int) override { return 0.0f; }
    float getLearnMax (int, int, int) override { return 1.0f; }
    bool isLearnActive() override { return learning; }
    void startLearn (int parameter) override
    {
        learnTarget = parameter;
        learning = true;
    }
    void stopLearn() override { learning = false; }
    void showLearnWindowNextTo (AComponent* widget, int parameter) override { learnWindows.emplace_back (widget, parameter); }
    void closeLearnWindow() override { ++learnWindowCloses; }
    vst2::KnobMode getKnobMode() override { return knobMode; }
    bool areTooltipsEnabled() override { return tooltips; }

    bool learning = false;
    int learnTarget = -1;
    std::vector<std::pair<AComponent*, int>> learnWindows;
    int learnWindowCloses = 0;
    vst2::KnobMode knobMode = vst2::KnobMode::linear;
    bool tooltips = true;
};

/** Keeps the bitmap cache for its life, as an open editor does. */
struct CacheUser
{
    CacheUser() { bitmapCache::addUser(); }
    ~CacheUser() { bitmapCache::removeUser(); }
};

/** The widgets' clock, driven by hand while the object lives. */
struct FakeClock
{
    FakeClock() { setWidgetClock (&read); }
    ~FakeClock() { setWidgetClock (nullptr); }

    static std::int64_t& now()
    {
        static std::int64_t ms = 0;
        return ms;
    }
    static std::int64_t read() { return now(); }
    void set (std::int64_t ms) { now() = ms; }
    void advance (std::int64_t ms) { now() += ms; }
};

/** A panel that paints a flat colour (or its picture, when it has one) as its background
    and owns what it holds. */
struct FlatPanel : APanel
{
    FlatPanel (InstrumentInterface* instrument, GuiInterface* gui, int w, int h, CColor ground = { 32, 34, 38, 255 })
        : APanel (instrument, gui), colour (ground)
    {
        setBounds (0, 0, w, h);
    }
    ~FlatPanel() override { deleteAllChildren(); }

    void drawBackground (CDrawContext* context, const CRect& rect, CPoint offset, int alpha) override
    {
        if (getParentPanel() != nullptr)
        {
            APanel::drawBackground (context, rect, offset, alpha);
            return;
        }
        ++backgroundRequests;
        if (picture.isValid())
        {
            context->drawImage (picture, rect, offset, (float) alpha / 255.0f);
            return;
        }
        CColor c = colour;
        c.alpha = (unsigned char) alpha;
        context->setFillColor (c);
        context->fillRect (rect);
    }

    CColor colour;
    juce::Image picture;
    int backgroundRequests = 0;
};

/** A component that counts what happens to it and takes presses when told to. */
struct ProbeComponent : AComponent
{
    explicit ProbeComponent (bool takes = true) : takesPresses (takes) {}

    void draw (CDrawContext* context, int originX, int originY) override
    {
        if (! isVisible())
            return;
        ++draws;
        context->setFillColor (fill);
        context->fillRect (CRect (originX, originY, originX + width, originY + height));
    }
    bool onMouseDown (int px, int py, long) override
    {
        presses.push_back ({ px, py });
        return takesPresses;
    }
    bool onMouseDrag (int px, int py, long) override
    {
        drags.push_back ({ px, py });
        return takesPresses;
    }
    bool onMouseUp (int, int, long) override
    {
        ++releases;
        return true;
    }
    bool onMouseWheel (int, int, float) override
    {
        ++wheels;
        return true;
    }
    bool onMouseMoved (int, int, long) override
    {
        ++moves;
        return true;
    }

    /** Records the key's character; takes it when it is one of takenKeys. */
    bool onKeyDown (const VstKeyCode& key) override
    {
        keys.push_back ((char) key.character);
        return takenKeys.find ((char) key.character) != std::string::npos;
    }

    bool takesPresses;
    CColor fill { 200, 40, 40, 255 };
    int draws = 0, releases = 0, wheels = 0, moves = 0;
    std::vector<CPoint> presses, drags;
    std::string takenKeys;
    std::string keys;
};

/** A widget frame of the given visible size in a toolkit frame without a window, with the
    toolbar's 27 px above it, and a root panel of the frame's width x rootHeight; JUCE runs
    on the test's thread meanwhile. */
struct FrameFixture
{
    static constexpr int kToolbar = 27;

    FrameFixture (InstrumentInterface* instrument, GuiInterface* gui, int width, int height, int rootHeight)
        : juce (std::make_unique<HostThreadMessages>()),
          vstguiFrame (new CFrame (CRect (0, 0, width, height + kToolbar), nullptr, nullptr)),
          frame (new AFrame (CRect (0, kToolbar, width, height + kToolbar), nullptr, 0, CPoint(), vstguiFrame, instrument)),
          root (new FlatPanel (instrument, gui, width, rootHeight))
    {
        frame->setRoot (root);
        frame->setScrollable (true);
        vstguiFrame->addView (frame);
    }
    ~FrameFixture() { vstguiFrame->forget(); }

    /** What the window shows now. */
    juce::Image render()
    {
        CRect size;
        vstguiFrame->getSize (&size);
        juce::Image image (juce::Image::RGB, size.width(), size.height(), true);
        juce::Graphics g (image);
        CDrawContext context (vstguiFrame, g, CRect (0, 0, size.width(), size.height()));
        vstguiFrame->drawFrame (&context, size);
        return image;
    }

    CMouseEventResult press (int x, int y, long buttons = kLButton)
    {
        CPoint p (x, y);
        return vstguiFrame->onMouseDown (p, buttons);
    }
    void move (int x, int y, long buttons = kLButton)
    {
        CPoint p (x, y);
        vstguiFrame->onMouseMoved (p, buttons);
    }
    void release (int x, int y, long buttons = kLButton)
    {
        CPoint p (x, y);
        vstguiFrame->onMouseUp (p, buttons);
    }

    std::unique_ptr<HostThreadMessages> juce;
    CFrame* vstguiFrame;
    AFrame* frame;
    FlatPanel* root;
};

} // namespace vornix::test
