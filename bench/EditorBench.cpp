// The editor's drawing: one full frame of the instrument panel, 920 x 1,120 pixels of
// bitmaps, drawn into an offscreen image as the widget frame does (the skin, then every
// widget over the skin's part beneath it) and copied to the window's surface. The editor
// redraws at its idle rate: a full frame should take well under 5 ms.

#include "DescriptorTable.h"
#include "EditorPictures.h"
#include "PanelLayout.h"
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
    CBitmap* get (const std::string& id, bool transparent)
    {
        auto& bitmap = cache[id];
        if (bitmap == nullptr)
        {
            bitmap.reset (new CBitmap (std::stol (id)));
            if (transparent)
                bitmap->setTransparentColor (MakeCColor (0, 255, 0, 0));
        }
        return bitmap.get();
    }

    struct Forget
    {
        void operator() (CBitmap* b) const { b->forget(); }
    };
    std::map<std::string, std::unique_ptr<CBitmap, Forget>> cache;
};

/** Draws every widget of the panels as the widgets draw themselves, values at rest. */
class PanelDrawing
{
public:
    PanelDrawing()
    {
        vornix::installEditorPictures();
        layout = readPanelLayout (VORNIX_EDITOR_TABLES "/PanelLayout.tsv");
        descriptors = readDescriptorTables (VORNIX_EDITOR_TABLES "/Descriptors.tsv");
        skin = bitmaps.get ("1000", false);
    }

    void draw (CDrawContext& context)
    {
        skin->draw (&context, CRect (0, 0, width, height));
        for (const LayoutItem& item : layout)
        {
            const CCoord x = item.x;
            const CCoord y = item.y + toolbar + panelTop (item.panel);
            if (item.kind == "knob")
            {
                const KnobGeometry& k = descriptors.knobs.at (item.descriptor);
                const CRect r (x, y, x + k.width, y + k.height);
                const CPoint frame (0, k.height * (k.frames / 2));
                background (context, r);
                if (k.overlay != "-")
                {
                    bitmaps.get (k.overlay, true)->drawTransparent (&context, r, frame);
                    skin->drawAlphaBlend (&context, r, CPoint (r.left, r.top), 128);
                }
                bitmaps.get (k.strip, true)->drawTransparent (&context, r, frame);
            }
            else if (item.kind == "slider")
            {
                const SliderGeometry& s = descriptors.sliders.at (item.descriptor);
                const CRect r (x, y, x + s.width, y + s.height);
                const CCoord pos = s.travel / 2;
                const CRect handle = s.horizontal ? CRect (x + s.travel - pos, y, x + s.travel - pos + s.handleWidth, y + s.handleHeight)
                                                  : CRect (x + s.handleX, y + pos + s.handleY, x + s.handleWidth, y + pos + s.handleHeight);
                background (context, r);
                if (s.shadow != "-")
                {
                    bitmaps.get (s.shadow, true)->drawTransparent (&context, handle);
                    skin->drawAlphaBlend (&context, handle, CPoint (handle.left, handle.top), 128);
                }
                bitmaps.get (s.handle, true)->drawTransparent (&context, handle);
            }
            else if (item.kind == "switch" || item.kind == "kick" || item.kind == "lamp")
            {
                const SwitchGeometry& s = descriptors.switches.at (item.descriptor);
                const CRect r (x, y, x + s.width, y + s.height);
                if (item.kind != "lamp")
                    background (context, r);
                bitmaps.get (s.strip, true)->drawTransparent (&context, r);
            }
            else if (item.kind == "in" || item.kind == "out" || item.kind == "modin")
            {
                const JackGeometry& j = descriptors.jacks.at (item.descriptor);
                const CRect r (x, y, x + j.width, y + j.height);
                background (context, r);
                if (j.plugImage != "-")
                    bitmaps.get (j.plugImage, true)->drawTransparent (&context, r, CPoint (0, j.height * 31));
            }
        }
        for (long strip = 5001; strip <= 5028; ++strip)
        {
            CBitmap* keys = bitmaps.get (std::to_string (strip), false);
            const CCoord x = 200 + offsets[strip - 5001];
            const CCoord y = toolbar + panelTop ("keyboard") + 57;
            keys->draw (&context, CRect (x, y, x + keys->getWidth(), y + 126));
        }
    }

    int offsets[28] = { 0,   46,  74,  85,  114, 140, 167, 179, 207, 235, 248, 275, 302, 328,
                        342, 368, 397, 411, 436, 462, 488, 503, 528, 556, 574, 596, 622, 646 };

private:
    void background (CDrawContext& context, const CRect& r) { skin->draw (&context, r, CPoint (r.left, r.top)); }

    Bitmaps bitmaps;
    std::vector<LayoutItem> layout;
    DescriptorTables descriptors;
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

} // namespace
