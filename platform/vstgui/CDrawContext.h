#pragma once

#include "CColor.h"
#include "CFontDesc.h"
#include "CRect.h"
#include "CReferenceCounter.h"

namespace juce { class Graphics; class Image; }
class CFrame;

enum CDrawStyle
{
    kDrawStroked = 0,
    kDrawFilled,
    kDrawFilledAndStroked
};

enum CLineStyle
{
    kLineSolid = 0
};

enum CHoriTxtAlign
{
    kLeftText = 0,
    kCenterText,
    kRightText
};

/**
    Draws lines, rectangles, ellipses, text and bitmaps onto a surface (the frame's window
    or an offscreen image). Coordinates are the caller's: the context adds its offset.

    Pixel rules: a stroke goes through pixel centres and covers both end points, so a
    stroked rectangle (l, t, r, b) of width 1 covers columns l to r and rows t to b; a fill
    covers l to r - 1 and t to b - 1 (right and bottom exclusive).

    The clip rectangle can be set to any rectangle, larger than the one before included; it
    never reaches past the surface.
*/
class CDrawContext : public CReferenceCounter
{
public:
    /** A context over g, whose surface (what may be drawn) is surface, in device pixels.
        When g draws into an image of which the context's clip is the only clip, that image
        can be given as pixels: bitmaps are then copied into it directly, the fast way. */
    CDrawContext (CFrame* frame, juce::Graphics& g, const CRect& surface, juce::Image* directPixels = nullptr);
    ~CDrawContext() override;

    void moveTo (const CPoint& point);
    /** A line from the pen to point, which becomes the pen. */
    void lineTo (const CPoint& point);
    /** A closed shape when filled; when stroked, a polyline through the points (closed
        when the last point repeats the first). */
    void drawPolygon (const CPoint* points, long count, CDrawStyle style = kDrawStroked);
    void drawRect (const CRect& rect, CDrawStyle style = kDrawStroked);
    void fillRect (const CRect& rect) { drawRect (rect, kDrawFilled); }
    /** The ellipse inside rect, under the same pixel rules as rectangles. */
    void drawEllipse (const CRect& rect, CDrawStyle style = kDrawStroked);

    /** Lines are solid, the one style there is. */
    void setLineStyle (CLineStyle) {}
    void setLineWidth (CCoord width) { lineWidth = width; }

    void setFillColor (const CColor& colour) { fillColor = colour; }
    void setFrameColor (const CColor& colour) { frameColor = colour; }
    void setFontColor (const CColor& colour) { fontColor = colour; }

    /** Sets the font; a size above 0 and a style of 0 or more replace the font's own. */
    void setFont (CFontRef font, CCoord size = 0, long style = -1);
    CCoord getStringWidth (const char* text);
    /** One line of text centred vertically in rect and aligned across as asked; an opaque
        string first fills the rectangle with the fill colour. A line wider than rect is
        shown from its first character, its end replaced by an ellipsis (or, when not even
        one character and the ellipsis fit, cut at the rectangle). */
    void drawString (const char* text, const CRect& rect, short opaque = 0, CHoriTxtAlign align = kCenterText);

    /** Sets the clip rectangle, which may be larger than the current one. */
    void setClipRect (const CRect& clip);
    CRect& getClipRect (CRect& clip) const;
    /** Clips to the whole surface again. */
    void resetClipRect();

    /** What every coordinate is moved by. */
    void setOffset (const CPoint& newOffset) { offset = newOffset; }
    const CPoint& getOffset() const { return offset; }

    CFrame* getFrame() const { return frame; }

    /** Copies the part of image that starts at source into dest (no scaling), at the given
        opacity, within the clip. Bitmaps and offscreen copies draw through it. */
    void drawImage (const juce::Image& image, const CRect& dest, const CPoint& source, float opacity = 1.0f);

    /** The image this context draws into directly (an offscreen picture's own pixels), or
        null. Drawing code of its own may write its pixels inside getDeviceClip: a point
        (x, y) of the caller's is the image's pixel (x, y) moved by the offset. */
    juce::Image* getDirectPixels() const { return directPixels; }
    /** The clip in the surface's pixels: moved by the offset and cut to the surface. */
    CRect getDeviceClip() const;

protected:
    juce::Graphics& graphics;

private:
    void applyClip();
    void copyPixels (const juce::Image& image, const CRect& dest, const CPoint& source, float opacity);
    void fillDevice (int x, int y, int w, int h, const CColor& colour);
    void strokeSegment (CPoint from, CPoint to);

    CFrame* frame;
    juce::Image* directPixels;
    CRect surface;
    CRect clipRect;
    CPoint offset;
    CPoint pen;
    CColor fillColor = kWhiteCColor;
    CColor frameColor = kBlackCColor;
    CColor fontColor = kWhiteCColor;
    CFontRef font = nullptr;
    CCoord fontSize = 0;
    long fontStyle = 0;
    CCoord lineWidth = 1;
};
