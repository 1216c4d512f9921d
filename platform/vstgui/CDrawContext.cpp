/*
 * Turns drawing calls in the caller's coordinates into JUCE drawing on a surface measured in
 * device pixels. The drawing methods add the offset to their points; lines along an axis and
 * rectangles are then filled as whole pixels, other shapes drawn as paths or ellipses. The clip is
 * kept in the caller's coordinates and laid on graphics over the state that the constructor saved
 * and the destructor restores. Images go through graphics, or straight into the RGB pixels given
 * to the constructor, where copyPixels has to do the clipping itself.
 */
#include "CDrawContext.h"

#include "FontFaces.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <cstring>

namespace {

juce::Colour toColour (const CColor& c)
{
    return juce::Colour (c.red, c.green, c.blue, c.alpha);
}

juce::Rectangle<int> toRectangle (const CRect& r)
{
    return { r.left, r.top, r.width(), r.height() };
}

/** The longest start of line that fits width with an ellipsis after it; the whole line
    when not even its first character does. */
juce::String startWithEllipsis (const juce::Font& font, const juce::String& line, float width)
{
    const juce::String ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    // The whole line is known to be too wide, so the search starts one character shorter. Trimming
    // keeps a space from standing before the ellipsis: "Gain Level" cut after five characters is
    // shown as "Gain…".
    for (int length = line.length() - 1; length > 0; --length)
    {
        const juce::String shown = line.substring (0, length).trimEnd() + ellipsis;
        if (font.getStringWidthFloat (shown) <= width)
            return shown;
    }
    return line;
}

} // namespace

CDrawContext::CDrawContext (CFrame* ownerFrame, juce::Graphics& g, const CRect& drawable, juce::Image* pixelsToWrite)
    : graphics (g), frame (ownerFrame), directPixels (pixelsToWrite), surface (drawable), clipRect (drawable)
{
    // The state saved here holds the widest clip: every setClipRect starts again from it.
    graphics.saveState();
}

CDrawContext::~CDrawContext()
{
    graphics.restoreState();
}

void CDrawContext::applyClip()
{
    // JUCE can only reduce a clip, so the old one is popped before the new one is laid on;
    // otherwise a larger rectangle would have no effect. This also drops the colour set on
    // graphics, which is why the drawing methods set theirs each time.
    graphics.restoreState();
    graphics.saveState();
    graphics.reduceClipRegion (toRectangle (getDeviceClip()));
}

// The clip on graphics is worked out with the offset of this moment, so the offset has to be set
// first.
void CDrawContext::setClipRect (const CRect& clip)
{
    clipRect = clip;
    applyClip();
}

CRect& CDrawContext::getClipRect (CRect& clip) const
{
    clip = clipRect;
    return clip;
}

CRect CDrawContext::getDeviceClip() const
{
    // With a clip of (10, 10, 50, 50), an offset of (-20, 0) and a surface of 100 x 100, the moved
    // clip (-10, 10, 30, 50) is cut to (0, 10, 30, 50).
    CRect device = clipRect;
    device.offset (offset.h, offset.v).bound (surface);
    return device;
}

void CDrawContext::resetClipRect()
{
    clipRect = surface;
    // Takes the offset away because getDeviceClip adds it again: with an offset of 5 across, a
    // surface from 0 to 100 is a clip from -5 to 95.
    clipRect.offset (-offset.h, -offset.v);
    applyClip();
}

void CDrawContext::fillDevice (int x, int y, int w, int h, const CColor& colour)
{
    // Callers rely on this for sizes that come out negative, such as the sides of a flat frame in
    // drawRect.
    if (w <= 0 || h <= 0)
        return;
    graphics.setColour (toColour (colour));
    graphics.fillRect (x, y, w, h);
}

void CDrawContext::moveTo (const CPoint& point)
{
    pen = point;
}

void CDrawContext::lineTo (const CPoint& point)
{
    // The pen stays in the caller's coordinates; strokeSegment moves both ends by the offset in
    // force now.
    strokeSegment (pen, point);
    pen = point;
}

void CDrawContext::strokeSegment (CPoint from, CPoint to)
{
    from.offset (offset.h, offset.v);
    to.offset (offset.h, offset.v);
    // Thin lines along an axis are whole pixels, end points included.
    if (lineWidth <= 1 && (from.h == to.h || from.v == to.v))
    {
        // The minimum lets a line run either way, and the added 1 includes its last pixel: from 6
        // to 2 it starts at 2 and is 5 wide. Equal points give one pixel.
        fillDevice (std::min (from.h, to.h), std::min (from.v, to.v),
                    std::abs (to.h - from.h) + 1, std::abs (to.v - from.v) + 1, frameColor);
        return;
    }
    juce::Path path;
    // Pixel 3 reaches from 3 to 4 in JUCE's coordinates, so its centre is 3.5.
    path.startNewSubPath ((float) from.h + 0.5f, (float) from.v + 0.5f);
    path.lineTo ((float) to.h + 0.5f, (float) to.v + 0.5f);
    graphics.setColour (toColour (frameColor));
    graphics.strokePath (path, juce::PathStrokeType ((float) std::max (lineWidth, 1), juce::PathStrokeType::curved,
                                                     juce::PathStrokeType::rounded));
}

void CDrawContext::drawPolygon (const CPoint* points, long count, CDrawStyle style)
{
    if (points == nullptr || count < 2)
        return;
    juce::Path path;
    const float centre = style == kDrawStroked ? 0.5f : 0.0f;
    path.startNewSubPath ((float) (points[0].h + offset.h) + centre, (float) (points[0].v + offset.v) + centre);
    for (long i = 1; i < count; ++i)
        path.lineTo ((float) (points[i].h + offset.h) + centre, (float) (points[i].v + offset.v) + centre);
    if (style != kDrawStroked)
    {
        path.closeSubPath();
        graphics.setColour (toColour (fillColor));
        graphics.fillPath (path);
    }
    if (style != kDrawFilled)
    {
        // Closing a line that returns to its start joins the two ends like any other corner. A
        // filled shape was closed above, so its outline has the last edge even when the points do
        // not repeat.
        if (points[0] == points[count - 1])
            path.closeSubPath();
        graphics.setColour (toColour (frameColor));
        graphics.strokePath (path, juce::PathStrokeType ((float) std::max (lineWidth, 1), juce::PathStrokeType::curved,
                                                         juce::PathStrokeType::rounded));
    }
}

void CDrawContext::drawRect (const CRect& rect, CDrawStyle style)
{
    CRect r = rect;
    r.offset (offset.h, offset.v);
    if (style != kDrawStroked)
        fillDevice (r.left, r.top, r.width(), r.height(), fillColor);
    if (style != kDrawFilled)
    {
        const int w = std::max (lineWidth, 1);
        // The frame includes the right column and the bottom row: (0, 0, 4, 3) at width 1 is 5
        // pixels across and 4 down. Wider frames grow inwards.
        const int across = r.width() + 1;
        const int down = r.height() + 1;
        fillDevice (r.left, r.top, across, w, frameColor);
        fillDevice (r.left, r.bottom - w + 1, across, w, frameColor);
        // The sides fill only the rows between the two bars, so that a translucent colour is not
        // laid twice on the corners. At width 2, (0, 0, 9, 9) has bars on rows 0 to 1 and 8 to 9,
        // and sides on rows 2 to 7.
        fillDevice (r.left, r.top + w, w, down - 2 * w, frameColor);
        fillDevice (r.right - w + 1, r.top + w, w, down - 2 * w, frameColor);
    }
}

void CDrawContext::drawEllipse (const CRect& rect, CDrawStyle style)
{
    CRect r = rect;
    r.offset (offset.h, offset.v);
    if (style != kDrawStroked)
    {
        graphics.setColour (toColour (fillColor));
        graphics.fillEllipse ((float) r.left, (float) r.top, (float) r.width(), (float) r.height());
    }
    if (style != kDrawFilled)
    {
        graphics.setColour (toColour (frameColor));
        graphics.drawEllipse ((float) r.left + 0.5f, (float) r.top + 0.5f, (float) r.width(), (float) r.height(),
                              (float) std::max (lineWidth, 1));
    }
}

void CDrawContext::setFont (CFontRef newFont, CCoord size, long style)
{
    font = newFont;
    // Size and style are settled here, and text is later drawn from these two numbers without
    // reading the font again. A font whose own size is 0 leaves 0, which the text methods take as
    // 12.
    fontSize = size > 0 ? size : (font != nullptr ? font->getSize() : 12);
    fontStyle = style >= 0 ? style : (font != nullptr ? font->getStyle() : 0);
}

CCoord CDrawContext::getStringWidth (const char* text)
{
    if (text == nullptr)
        return 0;
    return vstgui_detail::makeFont (fontSize > 0 ? fontSize : 12, fontStyle).getStringWidth (juce::String::fromUTF8 (text));
}

void CDrawContext::drawString (const char* text, const CRect& rect, short opaque, CHoriTxtAlign align)
{
    CRect r = rect;
    r.offset (offset.h, offset.v);
    // Comes before the test for empty text, so that an opaque empty string still clears its
    // rectangle.
    if (opaque != 0)
        fillDevice (r.left, r.top, r.width(), r.height(), fillColor);
    if (text == nullptr || *text == 0 || r.isEmpty())
        return;
    // One line, cut at the rectangle like any drawing (JUCE's own text layout would drop
    // the glyphs that do not fit whole).
    const juce::Font textFont = vstgui_detail::makeFont (fontSize > 0 ? fontSize : 12, fontStyle);
    juce::String line = juce::String::fromUTF8 (text);
    float width = textFont.getStringWidthFloat (line);
    // A line too long for its rectangle reads from its first character, and an ellipsis
    // says that its end is missing: centred or right-aligned, it would lose its start too.
    if (width > (float) r.width())
    {
        line = startWithEllipsis (textFont, line, (float) r.width());
        width = textFont.getStringWidthFloat (line);
        align = kLeftText;
    }
    const float x = align == kLeftText ? (float) r.left
                  : align == kRightText ? (float) r.right - width
                                        : (float) r.left + ((float) r.width() - width) / 2.0f;
    // Centres the box from ascent to descent: with a height of 20, an ascent of 11 and a descent
    // of 3, the baseline lies 14 below the top and 3 pixels stay free on either side.
    const float baseline = (float) r.top + ((float) r.height() + textFont.getAscent() - textFont.getDescent()) / 2.0f;
    graphics.saveState();
    graphics.reduceClipRegion (toRectangle (r));
    graphics.setColour (toColour (fontColor));
    graphics.setFont (textFont);
    graphics.drawSingleLineText (line, juce::roundToInt (x), juce::roundToInt (baseline));
    graphics.restoreState();
}

void CDrawContext::drawImage (const juce::Image& image, const CRect& dest, const CPoint& source, float opacity)
{
    CRect r = dest;
    r.offset (offset.h, offset.v);
    if (r.isEmpty() || ! image.isValid() || opacity <= 0.0f)
        return;
    // copyPixels writes three-byte RGB pixels, so a surface of another format has to go through
    // graphics.
    if (directPixels != nullptr && directPixels->getFormat() == juce::Image::RGB)
    {
        copyPixels (image, r, source, std::min (opacity, 1.0f));
        return;
    }
    graphics.saveState();
    graphics.reduceClipRegion (toRectangle (r));
    graphics.setOpacity (std::min (opacity, 1.0f));
    // Places the whole image so that its source point falls on the corner of dest, and the clip
    // hides the rest: for source row 80 and a top of 10 the image starts at -70.
    graphics.drawImageAt (image, r.left - source.h, r.top - source.v);
    graphics.restoreState();
}

void CDrawContext::copyPixels (const juce::Image& image, const CRect& dest, const CPoint& source, float opacity)
{
    // The part of dest inside the clip and the surface, and inside the image from source.
    CRect area = dest;
    area.bound (getDeviceClip());
    // This is the whole image as it would lie on the surface. Cutting to it leaves pixels of dest
    // beyond the image untouched and keeps the reads below within the image.
    area.bound (CRect (dest.left - source.h, dest.top - source.v, dest.left - source.h + image.getWidth(),
                       dest.top - source.v + image.getHeight()));
    if (area.isEmpty())
        return;
    // What was cut from the left of dest is skipped in the image too: dest at 10, cut to 14, with
    // source 40 reads from column 44.
    const int sx = area.left - dest.left + source.h;
    const int sy = area.top - dest.top + source.v;

    const juce::Image::BitmapData from (const_cast<juce::Image&> (image), sx, sy, area.width(), area.height(),
                                        juce::Image::BitmapData::readOnly);
    // Blending reads the pixels already there, so write access alone would not do.
    juce::Image::BitmapData to (*directPixels, area.left, area.top, area.width(), area.height(), juce::Image::BitmapData::readWrite);
    const auto extraAlpha = (juce::uint32) juce::roundToInt (opacity * 255.0f);
    for (int y = 0; y < area.height(); ++y)
    {
        const juce::uint8* in = from.getLinePointer (y);
        auto* out = reinterpret_cast<juce::PixelRGB*> (to.getLinePointer (y));
        // Opaque RGB rows have nothing to blend and are copied whole, which relies on both images
        // packing their pixels without gaps.
        if (image.getFormat() == juce::Image::RGB && extraAlpha >= 255)
        {
            std::memcpy (out, in, (std::size_t) area.width() * sizeof (juce::PixelRGB));
            continue;
        }
        // The source advances by its own stride, since its pixels may be wider than those of the
        // surface.
        for (int x = 0; x < area.width(); ++x, in += from.pixelStride)
        {
            if (image.getFormat() == juce::Image::RGB)
                out[x].blend (*reinterpret_cast<const juce::PixelRGB*> (in), extraAlpha);
            else if (extraAlpha >= 255)
                out[x].blend (*reinterpret_cast<const juce::PixelARGB*> (in));
            else
                out[x].blend (*reinterpret_cast<const juce::PixelARGB*> (in), extraAlpha);
        }
    }
}
