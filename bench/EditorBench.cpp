// The editor's drawing: one full frame of the instrument panel, 920 x 1,120 pixels of
// bitmaps, drawn into an offscreen image as the widget frame does (the skin, then every
// widget over the skin's part beneath it) and copied to the window's surface. The editor
// redraws at its idle rate: a full frame should take well under 5 ms.
//
// The editor's idle tick on the whole instrument panel (every widget of its panels bound to
// the instrument), followed by the window's paint of what the tick left to redraw: with
// nothing changed, with one knob moving, and with everything dirty (every widget and 40
// swinging cables).
//
// The patch cables at their worst: one on every input jack and one being dragged (73), each
// running the most physics steps one idle runs (100 steps of 40 masses, the pointer in the
// middle of them), and the cable panel's redraw while they all swing. An idle tick that
// does both must stay a small fraction of the 33 ms between redraws.

#include "ACablePanel.h"
#include "CableSetView.h"
#include "EditorInstance.h"
#include "VornakPanel.h"
#include "DescriptorTable.h"
#include "EditorPictures.h"
#include "PanelLayout.h"
#include "PanelTables.h"
#include "ScratchHome.h"
#include "WidgetDescriptorTables.h"
#include "vstgui.h"

#include <juce_graphics/juce_graphics.h>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using namespace vornix::resources;

constexpr CCoord width = 920;
constexpr CCoord height = 1120;
constexpr CCoord toolbar = 27;

struct Bitmaps
{
    CBitmap* get (int id, bool transparent)
    {
        auto& bitmap = cache[id];
        if (bitmap == nullptr)
        {
            bitmap.reset (new CBitmap (id));
            if (transparent)
                bitmap->setTransparentColor (MakeCColor (0, 255, 0, 0));
        }
        return bitmap.get();
    }

    struct Forget
    {
        void operator() (CBitmap* b) const { b->forget(); }
    };
    std::map<int, std::unique_ptr<CBitmap, Forget>> cache;
};

/** Draws every widget of the panels as the widgets draw themselves, values at rest. */
class PanelDrawing
{
public:
    PanelDrawing()
    {
        vornix::installEditorPictures();
        skin = bitmaps.get (1000, false);
    }

    void draw (CDrawContext& context)
    {
        skin->draw (&context, CRect (0, 0, width, height));
        for (const LayoutItem& item : layout)
        {
            const CCoord x = item.x;
            const CCoord y = item.y + toolbar + panelTop (item.panel);
            switch (item.kind)
            {
                case LayoutKind::knob:
                {
                    const KnobGeometry& k = descriptorOf (descriptors.knobs, item);
                    const CRect r (x, y, x + k.width, y + k.height);
                    const CPoint frame (0, k.height * (k.frames / 2));
                    background (context, r);
                    if (k.overlay.has_value())
                    {
                        bitmaps.get (*k.overlay, true)->drawTransparent (&context, r, frame);
                        skin->drawAlphaBlend (&context, r, CPoint (r.left, r.top), 128);
                    }
                    bitmaps.get (k.strip, true)->drawTransparent (&context, r, frame);
                    break;
                }
                case LayoutKind::slider:
                {
                    const SliderGeometry& s = descriptorOf (descriptors.sliders, item);
                    const CRect r (x, y, x + s.width, y + s.height);
                    const CCoord pos = s.travel / 2;
                    const CRect handle = s.horizontal ? CRect (x + s.travel - pos, y, x + s.travel - pos + s.handleWidth, y + s.handleHeight)
                                                      : CRect (x + s.handleX, y + pos + s.handleY, x + s.handleWidth, y + pos + s.handleHeight);
                    background (context, r);
                    if (s.shadow.has_value())
                    {
                        bitmaps.get (*s.shadow, true)->drawTransparent (&context, handle);
                        skin->drawAlphaBlend (&context, handle, CPoint (handle.left, handle.top), 128);
                    }
                    bitmaps.get (s.handle, true)->drawTransparent (&context, handle);
                    break;
                }
                case LayoutKind::toggle:
                case LayoutKind::kick:
                case LayoutKind::lamp:
                {
                    const SwitchGeometry& s = descriptorOf (descriptors.switches, item);
                    const CRect r (x, y, x + s.width, y + s.height);
                    if (item.kind != LayoutKind::lamp)
                        background (context, r);
                    bitmaps.get (s.strip, true)->drawTransparent (&context, r);
                    break;
                }
                case LayoutKind::input:
                case LayoutKind::modulationInput:
                case LayoutKind::output:
                {
                    const JackGeometry& j = descriptorOf (descriptors.jacks, item);
                    const CRect r (x, y, x + j.width, y + j.height);
                    background (context, r);
                    if (j.plugImage.has_value())
                        bitmaps.get (*j.plugImage, true)->drawTransparent (&context, r, CPoint (0, j.height * 31));
                    break;
                }
                default:
                    break;
            }
        }
        for (int strip = 5001; strip <= 5028; ++strip)
        {
            CBitmap* keys = bitmaps.get (strip, false);
            const CCoord x = 200 + offsets[strip - 5001];
            const CCoord y = toolbar + panelTop (Panel::keyboard) + 57;
            keys->draw (&context, CRect (x, y, x + keys->getWidth(), y + 126));
        }
    }

    int offsets[28] = { 0,   46,  74,  85,  114, 140, 167, 179, 207, 235, 248, 275, 302, 328,
                        342, 368, 397, 411, 436, 462, 488, 503, 528, 556, 574, 596, 622, 646 };

private:
    void background (CDrawContext& context, const CRect& r) { skin->draw (&context, r, CPoint (r.left, r.top)); }

    Bitmaps bitmaps;
    const std::vector<LayoutItem>& layout = vornix::panelLayoutTable();
    const DescriptorTables& descriptors = vornix::widgetDescriptorTables();
    CBitmap* skin = nullptr;
};

void FullEditorFrame (benchmark::State& state)
{
    PanelDrawing panel;
    COffscreenContext offscreen (nullptr, width, height, kBlackCColor);
    juce::Image window (juce::Image::RGB, width, height, false);
    juce::Graphics graphics (window);
    CDrawContext screen (nullptr, graphics, CRect (0, 0, width, height));
    for (auto _ : state)
    {
        panel.draw (offscreen);
        offscreen.copyFrom (&screen, CRect (0, 0, width, height));
    }
}
BENCHMARK (FullEditorFrame)->Unit (benchmark::kMillisecond);

//==============================================================================
constexpr int kCableCount = 73;
/** The instrument panel under the toolbar. */
constexpr CCoord panelWidth = width;
constexpr CCoord panelHeight = 1093;

/** A jack's centre on the instrument panel. */
CPoint centreOf (const LayoutItem& item)
{
    const int size = item.kind == LayoutKind::modulationInput ? 20 : 19;
    return CPoint (item.x + size / 2, panelTop (item.panel) + item.y + size / 2);
}

/** A cable on every input jack of the layout, each from an output in turn, and one more
    from an output to the middle of the panel, as a drag holds it. */
void patchEveryInput (vornix::CableSetView& view)
{
    const std::vector<LayoutItem>& layout = vornix::panelLayoutTable();
    std::vector<CPoint> outputs;
    for (const LayoutItem& item : layout)
        if (item.kind == LayoutKind::output)
            outputs.push_back (centreOf (item));
    int made = 0;
    for (std::size_t i = 0; i < layout.size() && made < kCableCount - 1; ++i)
    {
        const LayoutItem& item = layout[i];
        if (! item.isInput())
            continue;
        const CPoint from = centreOf (item);
        const CPoint to = outputs[(std::size_t) (made * 7) % outputs.size()];
        view.getOrCreateCable (from.h, from.v, to.h, to.v, nullptr)->setColour (1 + made % 5);
        ++made;
    }
    view.getOrCreateCable (outputs[3].h, outputs[3].v, 460, 540, nullptr)->setColour (1);
}

/** The worst idle for the physics: 100 steps of every cable, the pointer pushing. */
void CableSetAnimateWorstCase (benchmark::State& state)
{
    vornix::CableSetView view;
    patchEveryInput (view);
    view.setPointer (460, 500);
    std::int64_t now = 1000;
    for (auto _ : state)
    {
        now += 1000;
        view.animate (now);
    }
    state.counters["cables"] = view.getCableCount();
}
BENCHMARK (CableSetAnimateWorstCase)->Unit (benchmark::kMillisecond);

/** The instrument panel's cable panel over the skin, with no widgets of its own. */
class SkinCables final : public vornix::ACablePanel
{
public:
    explicit SkinCables (CBitmap* picture) : ACablePanel (nullptr, nullptr), skin (picture) { setBounds (0, 0, panelWidth, panelHeight); }

    void drawBackground (CDrawContext* context, const CRect& rect, CPoint offset, int) override
    {
        skin->draw (context, rect, CPoint (x + offset.h, y + offset.v + toolbar));
    }

private:
    CBitmap* skin;
};

/** Ten animated redraws of the cable panel: the cables swing (a window movement, then the
    physics of one idle each) and every redraw restores and draws them where they moved. */
void CablePanelTenAnimatedUpdates (benchmark::State& state)
{
    vornix::installEditorPictures();
    Bitmaps bitmaps;
    SkinCables panel (bitmaps.get (1000, false));
    vornix::CableSetView& view = panel.getCableSetView();
    patchEveryInput (view);
    COffscreenContext frame (nullptr, panelWidth, panelHeight, kBlackCColor);
    CRect drawn;
    std::int64_t now = 1000;
    view.animate (now);
    panel.update (&frame, 0, 0, drawn);
    for (auto _ : state)
    {
        view.shakeAll (4, -6);
        for (int redraw = 0; redraw < 10; ++redraw)
        {
            now += 50;
            view.animate (now);
            panel.update (&frame, 0, 0, drawn);
        }
    }
    state.counters["cables"] = view.getCableCount();
}
BENCHMARK (CablePanelTenAnimatedUpdates)->Unit (benchmark::kMillisecond);

/** The worst idle tick: the physics' worst case, then the redraw of every cable, all of
    them swinging (a window movement just before the redraw). */
void CableWorstTick (benchmark::State& state)
{
    vornix::installEditorPictures();
    Bitmaps bitmaps;
    SkinCables panel (bitmaps.get (1000, false));
    vornix::CableSetView& view = panel.getCableSetView();
    patchEveryInput (view);
    view.setPointer (460, 500);
    COffscreenContext frame (nullptr, panelWidth, panelHeight, kBlackCColor);
    CRect drawn;
    std::int64_t now = 1000;
    panel.update (&frame, 0, 0, drawn);
    int swing = 1;
    for (auto _ : state)
    {
        now += 1000;
        view.animate (now);
        swing = -swing;
        view.shakeAll (4 * swing, -6 * swing);
        panel.update (&frame, 0, 0, drawn);
    }
}
BENCHMARK (CableWorstTick)->Unit (benchmark::kMillisecond);

//==============================================================================
/** The instrument with its editor open at full height, its window painted after each idle
    tick as a host paints it; its files go to a scratch home, never the user's. */
class EditorTick
{
public:
    EditorTick() : vornix ({ { "page", "2" }, { "windowheight", "1120" } })
    {
        vornix.editor().open (nullptr);
        frame = vornix.editor().getFrame();
        for (int i = 0; i < 3; ++i)
            tickAndPaint();
    }
    ~EditorTick() { vornix.editor().close(); }

    void tickAndPaint()
    {
        vornix.tick();
        frame->drawFrame (&context, CRect (0, 0, width, height));
    }

    /** Patches count inputs of the synthesizer panel, each from one of its outputs in turn. */
    void patch (int count)
    {
        const std::vector<LayoutItem>& layout = vornix::panelLayoutTable();
        std::vector<int> outputs;
        for (const LayoutItem& item : layout)
            if (item.panel == Panel::synth && item.kind == LayoutKind::output)
                outputs.push_back (item.id);
        int made = 0;
        for (const LayoutItem& item : layout)
            if (item.panel == Panel::synth && item.isInput() && made < count)
                vornix.instrument->setParameterAutomated (item.id, (float) outputs[(std::size_t) (made++ * 7) % outputs.size()]);
        // The cables appear at the connection model's next sync.
        vornix.clock.advance (1000);
        tickAndPaint();
    }

    // First, so that the folders go after the instrument that writes them.
    vornix::bench::ScratchHome home;
    vornix::test::EditorInstance vornix;
    CFrame* frame = nullptr;
    juce::Image window { juce::Image::RGB, (int) width, (int) height, false };
    juce::Graphics graphics { window };
    CDrawContext context { nullptr, graphics, CRect (0, 0, width, height) };
};

void EditorIdleTickNothingChanged (benchmark::State& state)
{
    EditorTick editor;
    for (auto _ : state)
        editor.tickAndPaint();
}
BENCHMARK (EditorIdleTickNothingChanged)->Unit (benchmark::kMillisecond);

void EditorIdleTickOneKnobMoving (benchmark::State& state)
{
    EditorTick editor;
    // The voltage processor's first lag knob, turned by the host between ticks.
    float value = 0.0f;
    for (auto _ : state)
    {
        value = value > 0.9f ? 0.0f : value + 0.1f;
        editor.vornix.instrument->setParameterAutomated (62, value);
        editor.tickAndPaint();
    }
}
BENCHMARK (EditorIdleTickOneKnobMoving)->Unit (benchmark::kMillisecond);

void EditorIdleTickEverythingDirty (benchmark::State& state)
{
    EditorTick editor;
    editor.patch (40);
    vornix::VornakPanel& panel = *editor.vornix.editor().getPanel();
    int swing = 1;
    for (auto _ : state)
    {
        panel.invalidate();
        swing = -swing;
        panel.getCableSetView().shakeAll (4 * swing, -6 * swing);
        editor.tickAndPaint();
    }
    state.counters["cables"] = panel.getCableSetView().getCableCount();
}
BENCHMARK (EditorIdleTickEverythingDirty)->Unit (benchmark::kMillisecond);

} // namespace
