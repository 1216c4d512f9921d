#pragma once

#include "ACable.h"
#include "ACablePanel.h"
#include "BitmapCache.h"
#include "CableConnectionManager.h"
#include "CableJacks.h"
#include "EditorPictures.h"
#include "editor/support/JackPlaces.h"
#include "support/WidgetTestSupport.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>
#include <vector>

namespace vornix::test {

/** A root cable panel over the first skin's picture, which owns what it holds. */
struct SkinCablePanel final : ACablePanel
{
    SkinCablePanel (InstrumentInterface* instrument, GuiInterface* gui) : ACablePanel (instrument, gui)
    {
        setBounds (0, 0, kPanelWidth, kPanelHeight);
        skin = getCachedBitmap (1000);
    }
    ~SkinCablePanel() override { deleteAllChildren(); }

    void drawBackground (CDrawContext* context, const CRect& rect, CPoint offset, int alpha) override
    {
        const CPoint source (x + offset.h, y + offset.v + kToolbarHeight);
        if (alpha >= 255)
            skin->draw (context, rect, source);
        else
            skin->drawAlphaBlend (context, rect, source, (unsigned char) alpha);
    }

    CBitmap* skin;
};

/** One of the instrument's panels holding the jacks of its rows of the panels' layout
    table (registered with the connection model as the panels do), or only those of the
    given ids. */
struct JackPanel final : APanel
{
    JackPanel (InstrumentInterface* instrument, GuiInterface* gui, resources::Panel which, const std::vector<int>& only = {})
        : APanel (instrument, gui)
    {
        const int top = resources::panelTop (which);
        const int bottom = which == resources::Panel::keyboard ? kPanelHeight : resources::panelTop ((resources::Panel) ((int) which + 1));
        setBounds (0, top, kPanelWidth, bottom - top);
        for (const resources::LayoutItem& item : panelLayoutTable())
            if (item.panel == which && (only.empty() || std::find (only.begin(), only.end(), item.id) != only.end()))
                if (ACable* jack = cableJacks::addLayoutJack (*this, item))
                    jacks.push_back (jack);
    }
    ~JackPanel() override { deleteAllChildren(); }

    std::vector<ACable*> jacks;
};

/**
    The instrument's three panels with their jacks under a root cable panel, in a widget
    frame of the whole panel's size in a toolkit frame without a window, over a recording
    instrument with a cable connection model: the cables come from the cable parameters as
    in the editor. The widgets' clock runs by hand.
*/
struct CableBench
{
    explicit CableBench (const std::vector<resources::Panel>& panels = { std::begin (resources::allPanels), std::end (resources::allPanels) })
        : instrument (plugin), connections (&instrument)
    {
        installEditorPictures();
        plugin.gui = &gui;
        instrument.setGuiInterface (&gui);
        gui.setInstrumentInterface (&instrument);
        instrument.setConnectionManager (&connections);
        // Every input starts on its default source, as in a new program.
        for (int index = 178; index <= 252; ++index)
            plugin.values[index] = -1.0f;
        vstguiFrame = new CFrame (CRect (0, 0, kPanelWidth, kPanelHeight), nullptr, nullptr);
        frame = new AFrame (CRect (0, 0, kPanelWidth, kPanelHeight), nullptr, 0, CPoint(), vstguiFrame, &instrument);
        root = new SkinCablePanel (&instrument, &gui);
        frame->setRoot (root);
        vstguiFrame->addView (frame);
        for (const resources::Panel which : panels)
            root->addChild (new JackPanel (&instrument, &gui, which));
        clock.set (1000);
    }
    /** As the editor closes: an open menu leaves the toolkit frame before it goes. */
    ~CableBench()
    {
        frame->detach();
        vstguiFrame->forget();
    }

    CableSetView& cables() { return root->getCableSetView(); }

    /** Patches an input from an output, as the host or a preset would. */
    void connect (int input, int output) { plugin.setParameterAutomated (input, (float) output); }

    /** One idle of the widget frame, ms after the last. */
    void idle (int ms = 50)
    {
        clock.advance (ms);
        frame->idleAt (-100, -100);
    }
    /** Idles for the given time, 50 ms per idle. */
    void run (int ms)
    {
        for (int t = 0; t < ms; t += 50)
            idle (50);
    }

    /** What the window shows now (the frame draws what changed since its last drawing). */
    juce::Image render() { return renderFrame (*vstguiFrame); }

    FakePlugin plugin;
    TestInstrument instrument;
    VornakGuiInterface gui;
    CableConnectionManager connections;
    CacheUser cache;
    FakeClock clock;
    std::unique_ptr<HostThreadMessages> juce = std::make_unique<HostThreadMessages>();
    CFrame* vstguiFrame = nullptr;
    AFrame* frame = nullptr;
    SkinCablePanel* root = nullptr;
};

} // namespace vornix::test
