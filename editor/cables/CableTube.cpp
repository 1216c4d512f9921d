#include "CableTube.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace vornix {

namespace {

/** Half of each layer's width, from the bottom. */
constexpr float kHalfWidths[TubeColours::layerCount] = { 2.5f, 2.0f, 1.5f, 1.0f, 0.5f };
/** How far from the polyline the widest layer's anti-aliased edge reaches. */
constexpr float kReach = 3.0f;

/** One segment of the polyline, in the painted area's pixels. */
struct Segment
{
    Segment (CPoint a, CPoint b, CPoint shift)
        : x ((float) (a.h + shift.h)), y ((float) (a.v + shift.v)), dx ((float) (b.h - a.h)), dy ((float) (b.v - a.v)),
          inverseLength (dx == 0.0f && dy == 0.0f ? 0.0f : 1.0f / (dx * dx + dy * dy)),
          slope (dy != 0.0f ? dx / dy : 0.0f),
          halfSpan (dy != 0.0f ? kReach * std::sqrt (dx * dx + dy * dy) / std::abs (dy) + 1.0f : 0.0f)
    {
    }

    /** The squared distance from (px, py) to the segment. */
    float squaredDistance (float px, float py) const noexcept
    {
        const float t = std::clamp (((px - x) * dx + (py - y) * dy) * inverseLength, 0.0f, 1.0f);
        const float ex = px - (x + t * dx);
        const float ey = py - (y + t * dy);
        return ex * ex + ey * ey;
    }

    /** The pixels the segment's tube can touch: its box grown by the reach. */
    CRect reach() const noexcept
    {
        const float x2 = x + dx, y2 = y + dy;
        return CRect ((int) std::floor (std::min (x, x2) - kReach), (int) std::floor (std::min (y, y2) - kReach),
                      (int) std::ceil (std::max (x, x2) + kReach) + 1, (int) std::ceil (std::max (y, y2) + kReach) + 1);
    }

    /** The columns of row py, within box, that can lie within the reach: those near the
        segment's line (the ends' round caps lie within that band too). */
    std::pair<int, int> columns (int py, const CRect& box) const noexcept
    {
        if (dy == 0.0f)
            return { box.left, box.right };
        const float centre = x + slope * ((float) py - y);
        return { std::max ((int) box.left, (int) std::floor (centre - halfSpan)), std::min ((int) box.right, (int) std::ceil (centre + halfSpan) + 1) };
    }

    float x, y, dx, dy, inverseLength, slope, halfSpan;
};

/**
    What the layers do to a pixel at a squared distance from the polyline, in steps of 1/32
    px²: the lower four layers leave transmittance x the pixel plus their own colour, and
    the top layer then covers the result by its coverage in its segment's colour.
*/
struct Shading
{
    static constexpr int stepsPerSquarePixel = 32;
    static constexpr int steps = (int) (kReach * kReach) * stepsPerSquarePixel;

    explicit Shading (const TubeColours& colours)
    {
        for (int s = 0; s < steps; ++s)
        {
            const float d = std::sqrt ((float) s / (float) stepsPerSquarePixel);
            float t = 1.0f, r = 0.0f, g = 0.0f, b = 0.0f;
            for (int layer = 0; layer + 1 < TubeColours::layerCount; ++layer)
            {
                const CColor& c = colours.lower[(std::size_t) layer];
                const float cover = std::clamp (kHalfWidths[layer] + 0.5f - d, 0.0f, 1.0f) * ((float) c.alpha / 255.0f);
                t *= 1.0f - cover;
                r += ((float) c.red - r) * cover;
                g += ((float) c.green - g) * cover;
                b += ((float) c.blue - b) * cover;
            }
            transmittance[s] = t;
            red[s] = r;
            green[s] = g;
            blue[s] = b;
            topCoverage[s] = std::clamp (kHalfWidths[TubeColours::layerCount - 1] + 0.5f - d, 0.0f, 1.0f);
        }
    }

    float transmittance[steps], red[steps], green[steps], blue[steps], topCoverage[steps];
};

/** The layers over one pixel (opaque RGB, or premultiplied ARGB whose alpha grows too). */
template <typename Pixel>
void composite (Pixel& pixel, const Shading& shading, float squaredDistance, const CColor& top) noexcept
{
    const int s = std::min ((int) (squaredDistance * (float) Shading::stepsPerSquarePixel), Shading::steps - 1);
    const float t = shading.transmittance[s];
    const float cover = shading.topCoverage[s] * ((float) top.alpha / 255.0f);
    const float keep = 1.0f - cover;
    const float r = ((float) pixel.getRed() * t + shading.red[s]) * keep + (float) top.red * cover;
    const float g = ((float) pixel.getGreen() * t + shading.green[s]) * keep + (float) top.green * cover;
    const float b = ((float) pixel.getBlue() * t + shading.blue[s]) * keep + (float) top.blue * cover;
    const float a = 255.0f - (255.0f - (float) pixel.getAlpha()) * t * keep;
    pixel.setARGB ((juce::uint8) (a + 0.5f), (juce::uint8) (r + 0.5f), (juce::uint8) (g + 0.5f), (juce::uint8) (b + 0.5f));
}

/** A segment that reaches a row, and the row's columns it can reach. */
struct Reach
{
    int segment;
    int first, end;
};

/**
    Paints the tube into data, whose pixel (0, 0) is area's top-left corner, row by row:
    each pixel near the cable takes its distance from the nearest of the segments that
    reach its row, and is painted once.
*/
template <typename Pixel>
void paintInto (juce::Image::BitmapData& data, const CRect& area, const std::vector<Segment>& segments, const TubeColours& colours)
{
    // The segments that reach each row, listed row by row.
    const int rows = area.height();
    std::vector<CRect> reaches;
    reaches.reserve (segments.size());
    std::vector<int> firstOfRow ((std::size_t) rows + 1, 0);
    for (const Segment& segment : segments)
    {
        reaches.push_back (segment.reach());
        reaches.back().bound (area);
        for (int y = reaches.back().top; y < reaches.back().bottom; ++y)
            ++firstOfRow[(std::size_t) (y - area.top) + 1];
    }
    for (int r = 0; r < rows; ++r)
        firstOfRow[(std::size_t) r + 1] += firstOfRow[(std::size_t) r];
    std::vector<int> reaching ((std::size_t) firstOfRow.back());
    {
        std::vector<int> filled (firstOfRow.begin(), firstOfRow.end() - 1);
        for (std::size_t k = 0; k < segments.size(); ++k)
            for (int y = reaches[k].top; y < reaches[k].bottom; ++y)
                reaching[(std::size_t) filled[(std::size_t) (y - area.top)]++] = (int) k;
    }

    const Shading shading (colours);
    std::vector<Reach> row, active;
    row.reserve (segments.size());
    active.reserve (segments.size());
    for (int y = area.top; y < area.bottom; ++y)
    {
        row.clear();
        const std::size_t r = (std::size_t) (y - area.top);
        for (int n = firstOfRow[r]; n < firstOfRow[r + 1]; ++n)
        {
            const std::size_t k = (std::size_t) reaching[(std::size_t) n];
            const auto [first, end] = segments[k].columns (y, reaches[k]);
            if (first < end)
                row.push_back ({ (int) k, first, end });
        }
        if (row.empty())
            continue;
        // Left to right: the segments that reach a column join the active ones as the
        // column comes, and leave once it has passed them.
        std::sort (row.begin(), row.end(), [] (const Reach& a, const Reach& b) { return a.first < b.first; });
        juce::uint8* line = data.getLinePointer (y - area.top);
        active.clear();
        std::size_t next = 0;
        for (int x = row.front().first; next < row.size() || ! active.empty(); ++x)
        {
            if (active.empty())
                x = std::max (x, row[next].first);
            while (next < row.size() && row[next].first <= x)
                active.push_back (row[next++]);
            active.erase (std::remove_if (active.begin(), active.end(), [x] (const Reach& a) { return a.end <= x; }), active.end());
            float nearest = kReach * kReach;
            int segment = -1;
            for (const Reach& a : active)
            {
                const float d2 = segments[(std::size_t) a.segment].squaredDistance ((float) x, (float) y);
                if (d2 < nearest)
                {
                    nearest = d2;
                    segment = a.segment;
                }
            }
            if (segment >= 0)
                composite (*reinterpret_cast<Pixel*> (line + (x - area.left) * data.pixelStride), shading, nearest,
                           colours.top[(std::size_t) segment]);
        }
    }
}

void paintInto (juce::Image& image, const CRect& area, const CPoint& imageOrigin, const std::vector<Segment>& segments,
                const TubeColours& colours)
{
    juce::Image::BitmapData data (image, area.left - imageOrigin.h, area.top - imageOrigin.v, area.width(), area.height(),
                                  juce::Image::BitmapData::readWrite);
    if (image.getFormat() == juce::Image::RGB)
        paintInto<juce::PixelRGB> (data, area, segments, colours);
    else if (image.getFormat() == juce::Image::ARGB)
        paintInto<juce::PixelARGB> (data, area, segments, colours);
}

} // namespace

void paintTube (CDrawContext& context, const std::array<CPoint, CableMass::count>& points, const TubeColours& colours)
{
    // Straight into the context's picture, or into a picture of the tube's own that the
    // context then draws.
    juce::Image* pixels = context.getDirectPixels();
    const CPoint shift = pixels != nullptr ? context.getOffset() : CPoint();
    CRect clip;
    if (pixels != nullptr)
        clip = context.getDeviceClip();
    else
        context.getClipRect (clip);

    std::vector<Segment> segments;
    segments.reserve (points.size() - 1);
    CRect area (-1, -1, -1, -1);
    for (std::size_t k = 0; k + 1 < points.size(); ++k)
    {
        segments.emplace_back (points[k], points[k + 1], shift);
        area.unite (segments.back().reach());
    }
    area.bound (clip);
    if (area.isEmpty())
        return;

    if (pixels != nullptr)
    {
        paintInto (*pixels, area, CPoint(), segments, colours);
        return;
    }
    juce::Image tube (juce::Image::ARGB, area.width(), area.height(), true);
    paintInto (tube, area, area.getTopLeft(), segments, colours);
    context.drawImage (tube, area, CPoint());
}

} // namespace vornix
