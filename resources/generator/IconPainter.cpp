/*
 * Builds small line icons as vector paths scaled to a given box and strokes them in one colour.
 * drawIcon() is the entry point: it sets the colour, draws the eraser itself, hands undo and redo
 * to arrow(), and strokes what curveIcon() returns for the rest. curveIcon() takes its sine and
 * square from waveformPath(), which can also be called directly for a bare path. Nothing is kept
 * between calls. In all paths y grows downwards, so the top of a curve is the box's smallest y.
 */
#include "IconPainter.h"

#include <cmath>

namespace vornix::resources {

namespace {

constexpr float pi = 3.14159265f;

/** The curve a tool or a curve's button shows. */
juce::Path curveIcon (juce::Rectangle<float> b, CurveIcon icon)
{
    juce::Path p;
    const float x0 = b.getX(), y0 = b.getY(), w = b.getWidth(), h = b.getHeight();
    switch (icon)
    {
        case CurveIcon::free:
        case CurveIcon::curve:
            p.startNewSubPath (x0, y0 + h * 0.75f);
            // Both control points lie outside the box, but the curve bends only part of the way
            // towards them and stays within it.
            p.cubicTo (x0 + w * 0.3f, y0 - h * 0.1f, x0 + w * 0.55f, y0 + h * 1.1f, x0 + w, y0 + h * 0.2f);
            break;
        case CurveIcon::line:
            p.startNewSubPath (x0, y0 + h);
            p.lineTo (x0 + w, y0);
            break;
        case CurveIcon::parable:
            p.startNewSubPath (x0, y0 + h);
            for (int i = 1; i <= 12; ++i)
            {
                const float s = (float) i / 12.0f;
                // An exponential rise, steep at first and then flattening. Dividing by 1 - exp(-3)
                // makes it end exactly at the top; halfway along, at s = 0.5, it has already
                // reached about 82 per cent of the height.
                p.lineTo (x0 + w * s, y0 + h - h * (1.0f - std::exp (-3.0f * s)) / (1.0f - std::exp (-3.0f)));
            }
            break;
        case CurveIcon::noise:
        {
            // Fixed heights, as fractions from the top, so the icon comes out the same on every
            // run. The eight points are an eighth of the width apart and the last one lies on the
            // right edge.
            const float ys[] = { 0.6f, 0.2f, 0.8f, 0.35f, 0.9f, 0.1f, 0.65f, 0.4f };
            p.startNewSubPath (x0, y0 + h * 0.5f);
            for (int i = 0; i < 8; ++i)
                p.lineTo (x0 + w * (float) (i + 1) / 8.0f, y0 + h * ys[i]);
            break;
        }
        case CurveIcon::sine: p = waveformPath (Waveform::sine, b); break;
        case CurveIcon::square: p = waveformPath (Waveform::square, b); break;
        // Drawn as shapes of their own.
        case CurveIcon::eraser:
        case CurveIcon::undo:
        case CurveIcon::redo: break;
    }
    return p;
}

void arrow (juce::Graphics& g, juce::Rectangle<float> b, bool forward, float thickness)
{
    // The centre sits a little low because the arc takes up mainly the upper part of its circle.
    const float cx = b.getCentreX(), cy = b.getCentreY() + b.getHeight() * 0.1f, r = b.getWidth() * 0.38f;
    juce::Path p;
    // Radians clockwise from twelve o'clock. Forward runs from about -97 to +63 degrees, over the
    // top to the right; backward is its mirror image.
    const float from = forward ? -1.7f : 1.7f;
    const float to = forward ? 1.1f : -1.1f;
    p.addCentredArc (cx, cy, r, r, 0.0f, from, to, true);
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    // The path's last point is the end of the arc, where the head belongs. The head is offset in
    // fixed pixels, so it does not grow with the box; dir mirrors it sideways.
    const auto end = p.getCurrentPosition();
    juce::Path head;
    const float dir = forward ? 1.0f : -1.0f;
    head.addTriangle (end.x - 2.8f * dir, end.y - 2.6f, end.x + 2.2f * dir, end.y + 0.2f, end.x - 2.4f * dir, end.y + 2.8f);
    g.fillPath (head);
}

} // namespace

juce::Path waveformPath (Waveform shape, juce::Rectangle<float> b)
{
    const float x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    juce::Path p;
    switch (shape)
    {
        case Waveform::sine:
            p.startNewSubPath (x, y + h / 2.0f);
            for (int i = 1; i <= 24; ++i)
            {
                const float s = (float) i / 24.0f;
                // The minus makes the first half-wave go up. With 24 steps, the crest (i = 6) and
                // the trough (i = 18) fall exactly on points, so the curve touches both edges of
                // the box.
                p.lineTo (x + w * s, y + h / 2.0f - std::sin (s * 2.0f * pi) * h / 2.0f);
            }
            break;
        case Waveform::saw:
            p.startNewSubPath (x, y + h);
            p.lineTo (x + w / 2.0f, y);
            p.lineTo (x + w / 2.0f, y + h);
            p.lineTo (x + w, y);
            p.lineTo (x + w, y + h);
            break;
        case Waveform::square:
            p.startNewSubPath (x, y + h);
            p.lineTo (x, y);
            p.lineTo (x + w / 2.0f, y);
            p.lineTo (x + w / 2.0f, y + h);
            p.lineTo (x + w, y + h);
            p.lineTo (x + w, y);
            break;
        case Waveform::triangle:
            p.startNewSubPath (x, y + h);
            p.lineTo (x + w / 4.0f, y);
            p.lineTo (x + w * 0.75f, y + h);
            p.lineTo (x + w, y);
            break;
    }
    return p;
}

void drawIcon (juce::Graphics& g, CurveIcon icon, juce::Rectangle<float> box, juce::Colour colour)
{
    g.setColour (colour);
    switch (icon)
    {
        case CurveIcon::eraser:
        {
            juce::Path p;
            const auto b = box.reduced (0.5f, 2.0f);
            // In a 16 by 16 box, b is 15 by 12 and the outline 13 by 8. The margin leaves room for
            // the tilt of about 29 degrees that follows.
            p.addRoundedRectangle (b.getX() + 1.0f, b.getY() + 2.0f, b.getWidth() - 2.0f, b.getHeight() - 4.0f, 1.0f);
            p.applyTransform (juce::AffineTransform::rotation (-0.5f, b.getCentreX(), b.getCentreY()));
            g.strokePath (p, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.fillRect (box.getX(), box.getBottom() - 1.0f, box.getWidth(), 1.0f);
            break;
        }
        case CurveIcon::undo:
        case CurveIcon::redo: arrow (g, box, icon == CurveIcon::redo, 1.4f); break;
        case CurveIcon::free:
        case CurveIcon::curve:
        case CurveIcon::line:
        case CurveIcon::parable:
        case CurveIcon::noise:
        case CurveIcon::sine:
        case CurveIcon::square:
            // The stroke is centred on the path, so a curve that touches the box's edge is drawn
            // up to 0.7 pixels beyond it.
            g.strokePath (curveIcon (box, icon), juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            break;
    }
}

} // namespace vornix::resources
