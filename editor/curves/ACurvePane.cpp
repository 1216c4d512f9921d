/*
 * Turns pointer strokes into edits of a staircase curve and keeps the history of those edits. A
 * press stores the anchor and, for the shape tools, a backup of the curve; drag steps go through
 * dragTo to the current tool, and the release commits and records the result. The tools rewrite
 * one map by clearing an interval and walking it again a grid step at a time. The back of
 * undoStack is the last recorded curve, which a release compares with the working one, so that
 * stack must not stay empty. The point count has to be set before the world range, as the step
 * comes from both.
 */
#include "ACurvePane.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

namespace vornix {

namespace {

/** The tool menu's entries, in the order of the tools. */
constexpr const char* kToolNames[ACurvePane::toolCount] = { "Free Drawing", "Eraser", "Line", "Parable",
                                                            "Noise", "Sine", "Square" };

/** The noise tool adds at most this share of the pointer's height. */
constexpr float kNoiseDepth = 0.25f;
/** Below this bend the parable is its chord. */
constexpr double kStraightBend = 1.0e-6;
constexpr double kTwoPi = 6.283185307179586;

ScrollablePane::Colours paneColours (CColor background, CColor track, CColor thumb)
{
    // The zoom handle is drawn opaque: it is the only mark of the zoom on its slider.
    return { background, track, thumb, MakeCColor (125, 125, 125, 0), MakeCColor (200, 200, 200), kBlackCColor };
}

bool isFinite (float x, float y) noexcept
{
    return std::isfinite (x) && std::isfinite (y);
}

/** The parable's rise over its chord at s (0 to 1): (1 - e^-bs) / (1 - e^-b), 0 at the
    left end and 1 at the right; steeper at the left for a positive bend. */
double parableShape (double bend, double s) noexcept
{
    // The limit keeps the exponentials finite: at a bend of -80 they reach about e^80, well inside
    // a double.
    const double b = std::clamp (bend, -ACurvePane::kMaxBend, ACurvePane::kMaxBend);
    // At a bend of 0 the formula below would be 0 / 0; its limit there is s itself.
    if (std::abs (b) < kStraightBend)
        return s;
    // expm1 keeps its precision for small bends, where 1 - e^-b would cancel. For a bend of 1,
    // halfway along (s = 0.5) gives 0.393 / 0.632, or about 0.62 of the rise.
    return std::expm1 (-b * s) / std::expm1 (-b);
}

/** The x interval a drag step covers, from the anchor to the pointer either way. */
struct Span
{
    float lo, hi;
};

Span spanOf (float a, float b) noexcept
{
    // A stroke may run leftwards, but clearInterval and walkInterval need their bounds in rising
    // order.
    return { std::min (a, b), std::max (a, b) };
}

/** The straight line from (x0, y0) to (x1, y1), exact at both ends. */
auto straightLine (float x0, float y0, float x1, float y1) noexcept
{
    return [x0, y0, x1, y1] (float at) {
        // Testing the ends first also covers a line without width: asked at x1 it returns y1 and
        // never divides by zero.
        if (at == x1)
            return y1;
        if (at == x0)
            return y0;
        return y0 + (y1 - y0) * (at - x0) / (x1 - x0);
    };
}

} // namespace

const char* ACurvePane::getToolName (int tool) noexcept
{
    return tool >= 0 && tool < toolCount ? kToolNames[tool] : "";
}

ACurvePane::ACurvePane (int w, int h, int verticalBarWidth, int horizontalBarHeight, CColor background, CColor track,
                        CColor thumb)
    : ScrollablePane (w, h, 0.0f, 1.0f, 0.0f, 1.0f, horizontalBarHeight, verticalBarWidth,
                      paneColours (background, track, thumb)),
      pointCount (w),
      noise ((std::minstd_rand::result_type) std::chrono::system_clock::now().time_since_epoch().count())
{
    // The horizontal zoom slider takes a fifth of the view's width; a vertical share of 0 leaves
    // no slider there.
    setZoomShares (0.2f, 0.0f);
    setZooms (getHorizontalZoom(), 1.0f);

    // The pane is the menu's listener: a choice arrives in the base's valueChanged, which passes
    // the entry's index to contextMenuChosen. Entries are added in tool order, so the index is the
    // tool number.
    auto* menu = new COptionMenu (CRect(), this, 0, nullptr, nullptr, kMultipleCheckStyle);
    for (const char* name : kToolNames)
        menu->addEntry (name);
    menu->checkEntryAlone (freeDrawingTool);
    setContextMenu (menu);

    // The history starts with the empty curve, so undoStack.back() is valid from the first release
    // on.
    undoStack.push_back (curve);
}

void ACurvePane::setPointCount (int count) noexcept
{
    // At least 1, because setWorldRange divides by it.
    pointCount = std::max (count, 1);
}

void ACurvePane::setWorldRange (float newXMin, float newXMax, float newYMin, float newYMax)
{
    // A world from 0 to 1 with 200 points gives a step of 0.005. An empty, reversed or non-finite
    // range gives a step of 0, with which setPointIn and walkInterval do nothing.
    step = (newXMax - newXMin) / (float) pointCount;
    if (! (std::isfinite (step) && step > 0.0f))
        step = 0.0f;
    curve.clear();
    // This needs the new step, as setPoint snaps x to the grid.
    setPoint (newXMin, 0.0f);
    backup.clear();
    undoStack.clear();
    redoStack.clear();
    if (listener != nullptr)
    {
        listener->setUndoEnabled (false);
        listener->setRedoEnabled (false);
    }
    ScrollablePane::setWorldRange (newXMin, newXMax, newYMin, newYMax);
    // The new curve becomes the one entry that undo cannot go below.
    undoStack.push_back (curve);
    setZooms (getHorizontalZoom(), 1.0f);
}

void ACurvePane::setToolListener (ACurveToolListener* newListener)
{
    listener = newListener;
    tellHistory();
}

void ACurvePane::tellHistory()
{
    if (listener == nullptr)
        return;
    // The back of the stack is the current curve, so an undo needs a second entry beneath it.
    listener->setUndoEnabled (undoStack.size() > 1);
    listener->setRedoEnabled (! redoStack.empty());
}

void ACurvePane::selectTool (int tool)
{
    if (tool < 0 || tool >= toolCount)
        return;
    if (COptionMenu* menu = getContextMenu())
        menu->checkEntryAlone (tool);
    // The listener is called before toolState changes: getToolState still returns the former tool
    // inside toolChanged.
    if (listener != nullptr)
        listener->toolChanged (tool);
    // The cast relies on ToolState being numbered like the menu. parableBend equals toolCount, so
    // the test above keeps it from being chosen directly.
    toolState = (ToolState) tool;
}

void ACurvePane::contextMenuChosen (int index)
{
    selectTool (index);
}

void ACurvePane::endParable()
{
    if (toolState != ToolState::parableBend)
        return;
    // The next press then starts a new chord instead of bending the old one.
    toolState = ToolState::parableChord;
    editing = false;
}

//==============================================================================
// History

void ACurvePane::pushUndo()
{
    undoStack.push_back (curve);
    // The current curve counts as an entry, hence the + 1: up to 257 curves are kept, and the
    // oldest go first.
    while ((int) undoStack.size() > kUndoSteps + 1)
        undoStack.pop_front();
}

void ACurvePane::restartHistory()
{
    undoStack.clear();
    redoStack.clear();
    undoStack.push_back (curve);
    tellHistory();
}

void ACurvePane::undo()
{
    if (undoStack.size() < 2)
        return;
    // With A, B, C in the history, C moves to redoStack and B becomes the working curve; a redo
    // moves C back.
    redoStack.push_back (std::move (undoStack.back()));
    undoStack.pop_back();
    curve = undoStack.back();
    invalidate();
    tellHistory();
    // The commit comes last, so that the subclass finds the restored curve in place.
    commitCurve();
}

void ACurvePane::redo()
{
    if (! redoStack.empty())
    {
        undoStack.push_back (std::move (redoStack.back()));
        redoStack.pop_back();
        curve = undoStack.back();
        invalidate();
        tellHistory();
    }
    commitCurve();
}

bool ACurvePane::onKeyDown (const VstKeyCode& key)
{
    // The modifier must be Control alone: Control+Shift+Z is left unhandled.
    if (! hasFocus() || key.modifier != MODIFIER_CONTROL)
        return false;
    if (key.character == 'z')
    {
        undo();
        return true;
    }
    if (key.character == 'y')
    {
        redo();
        return true;
    }
    return false;
}

//==============================================================================
// Points

float ACurvePane::gridKey (float x) const noexcept
{
    // With a step of 0.25, x = 0.6 becomes trunc(2.4) * 0.25 = 0.5. Storing and looking up both
    // use this expression, so the same x gives exactly the same float key.
    return step > 0.0f ? std::trunc (x / step) * step : x;
}

float ACurvePane::getValueIn (const Curve& map, float x) const
{
    if (map.empty())
        return 0.0f;
    // upper_bound finds the first key to the right of x's key, so the entry before it is the one
    // whose value still holds at x. With points at 0 and 0.5, x = 0.6 reads the point at 0.5.
    auto after = map.upper_bound (gridKey (x));
    if (after == map.begin())
        return after->second;
    return std::prev (after)->second;
}

float ACurvePane::getValue (float x) const
{
    return getValueIn (curve, x);
}

float ACurvePane::getBackupValue (float x) const
{
    return getValueIn (backup, x);
}

void ACurvePane::setPointIn (Curve& map, float x, float y)
{
    // Before a grid exists every x would fall on one key; a point that is not a number
    // would break the map's order and reach the instrument's curve.
    if (step <= 0.0f || ! isFinite (x, y))
        return;
    map[gridKey (x)] = y;
}

void ACurvePane::setPoint (float x, float y)
{
    setPointIn (curve, x, y);
}

void ACurvePane::clearInterval (float lo, float hi)
{
    // A point exactly at hi survives. The tools that end on a set value write that point
    // themselves after the walk.
    curve.erase (curve.lower_bound (lo), curve.lower_bound (hi));
}

template <typename Value>
void ACurvePane::walkInterval (float lo, float hi, Value value)
{
    // Written as a negation so that a bound that is not a number is refused too.
    if (step <= 0.0f || ! (lo <= hi))
        return;
    // The two spare rounds keep rounding from ending the walk early; the test against hi ends it.
    // From 0 to 1 with a step of 0.25, six rounds are allowed, five set points and the sixth, at
    // 1.25, stops. The cap bounds the loop for a tiny step.
    const long count = (long) std::min ((double) (hi - lo) / step + 2.0, 1.0e7);
    for (long i = 0; i < count; ++i)
    {
        // Worked out from lo each time rather than summed up, so rounding errors do not build up
        // along the interval.
        const float x = lo + (float) i * step;
        if (x > hi)
            break;
        setPoint (x, value (x));
    }
}

//==============================================================================
// Strokes

bool ACurvePane::onContentPress (float x, float y, long)
{
    if (! isFinite (x, y))
        return false;
    pressX = x;
    if (y >= kLockedBandBottom && y <= kLockedBandTop)
    {
        // stroking stays as it was, so the release of this press does not move a parable on to its
        // next stage.
        locked = true;
        return true;
    }
    stroking = true;
    switch (toolState)
    {
        case ToolState::freeDrawing:
            anchorX = x;
            anchorY = y;
            // A click without any drag already sets a point.
            setPoint (x, y);
            break;
        case ToolState::line:
        case ToolState::parableChord:
        case ToolState::noise:
            anchorX = x;
            anchorY = y;
            // The copy is what redrawFromBackup returns to at each drag step, and what addNoise
            // reads its base values from.
            backup = curve;
            break;
        case ToolState::sine:
        case ToolState::square:
            anchorX = x;
            // Sine and square swing about 0, whatever the height of the press; the pointer's
            // height during the drag is their amplitude.
            anchorY = 0.0f;
            backup = curve;
            break;
        case ToolState::eraser:
            anchorX = x;
            anchorY = y;
            break;
        // The anchor must stay at the chord's start here: bendChord compares the chord's end with
        // it.
        case ToolState::parableBend:
            break;
    }
    return true;
}

bool ACurvePane::onContentDrag (float x, float y, long)
{
    currentX = x;
    if (locked)
        return true;
    if (! isFinite (x, y))
        return false;
    dragTo (x, y);
    return true;
}

bool ACurvePane::onContentHover (float x, float y, long buttons)
{
    // A parable waiting for its bend follows the pointer, with or without a button held.
    if (toolState == ToolState::parableBend)
        onContentDrag (x, y, buttons);
    return true;
}

void ACurvePane::dragTo (float x, float y)
{
    switch (toolState)
    {
        case ToolState::freeDrawing: drawFreely (x, y); return;
        case ToolState::eraser: eraseStep (x, y); return;
        case ToolState::line: drawLine (x, y); return;
        case ToolState::parableChord: drawChord (x, y); return;
        case ToolState::noise: addNoise (x, y); return;
        case ToolState::sine: drawSine (x, y); return;
        case ToolState::square: drawSquare (x, y); return;
        case ToolState::parableBend: bendChord (x, y); return;
    }
}

bool ACurvePane::redrawFromBackup (float x)
{
    editing = true;
    // Each step starts again from the backup, so a shape drawn for an earlier pointer position
    // leaves nothing behind when the drag turns back.
    restoreBackup();
    // The shapes divide by the distance from the anchor, so their callers must stop on false.
    return x != anchorX;
}

void ACurvePane::drawFreely (float x, float y)
{
    // A purely vertical move has no interval to fill and just replaces one point.
    if (x == anchorX)
    {
        setPoint (x, y);
        return;
    }
    const Span span = spanOf (anchorX, x);
    // Pointer events can lie many grid steps apart; the line from the last position fills the gap.
    const auto line = straightLine (anchorX, anchorY, x, y);
    clearInterval (span.lo, span.hi);
    walkInterval (span.lo, span.hi, line);
    // The walk can stop short of the last grid key. With a step of 0.25 from 0.1 to 0.55 it visits
    // 0.1 and 0.35, which are keys 0 and 0.25; this call sets key 0.5.
    setPoint (span.hi, line (span.hi));
    anchorX = x;
    anchorY = y;
}

void ACurvePane::drawLine (float x, float y)
{
    // The line pivots about the press point, redrawn over the curve as it was.
    const Span span = spanOf (anchorX, x);
    const auto line = straightLine (anchorX, anchorY, x, y);
    if (redrawFromBackup (x))
    {
        clearInterval (span.lo, span.hi);
        walkInterval (span.lo, span.hi, line);
    }
    // With the pointer back at the press's x, this sets a single point at the pointer's height.
    setPoint (span.hi, line (span.hi));
}

void ACurvePane::drawChord (float x, float y)
{
    if (! redrawFromBackup (x))
        return;
    // The chord's ends are kept for the second stroke, whose own pointer position only gives the
    // bend.
    chordX0 = anchorX;
    chordY0 = anchorY;
    chordX1 = x;
    chordY1 = y;
    drawParable();
}

void ACurvePane::bendChord (float x, float y)
{
    // A chord without length would make the division below 0 / 0.
    if (chordX0 == chordX1 && chordY0 == chordY1)
        return;
    // The pointer's signed distance from the chord bends it.
    const double length = std::hypot ((double) chordX1 - chordX0, (double) chordY1 - chordY0);
    double d = ((double) x - chordX1) * ((double) chordY0 - chordY1) / length
               - ((double) y - chordY1) * ((double) chordX0 - chordX1) / length;
    // The sign depends on the chord's direction; after this flip a pointer above the chord gives a
    // positive distance either way.
    if (chordX1 < chordX0)
        d = -d;
    // The distance counts as a percentage of the world's height: 0.2 in a world 2 high bends by
    // 10.
    const double newBend = d * 100.0 / getYRange();
    bend = newBend != 0.0 && std::isfinite (newBend) ? (float) std::clamp (newBend, -kMaxBend, kMaxBend) : 0.001f;
    if (! redrawFromBackup (chordX1))
    {
        bend = 1.0f;
        return;
    }
    drawParable();
}

void ACurvePane::drawSine (float x, float y)
{
    if (! redrawFromBackup (x))
        return;
    const Span span = spanOf (anchorX, x);
    const float x0 = anchorX;
    const float y0 = anchorY;
    clearInterval (span.lo, span.hi);
    walkInterval (span.lo, span.hi, [x0, y0, x, y] (float at) {
        // One full period over the drag. From x = 0 to 1 with the pointer at 0.5, the curve is 0.5
        // at x = 0.25 and -0.5 at 0.75.
        return (float) (y0 + (y - y0) * std::sin (kTwoPi * ((double) at - x0) / ((double) x - x0)));
    });
    // The end is set to the base line itself, not to what rounding leaves of sin(2 pi).
    setPoint (span.hi, y0);
}

void ACurvePane::drawSquare (float x, float y)
{
    if (! redrawFromBackup (x))
        return;
    const Span span = spanOf (anchorX, x);
    const float y0 = anchorY;
    const float middle = (anchorX + x) / 2.0f;
    clearInterval (span.lo, span.hi);
    // As y0 is 0, the left half lies at y and the right half at -y: 0.4, then -0.4 for a pointer
    // at 0.4.
    walkInterval (span.lo, span.hi, [middle, y0, y] (float at) { return at <= middle ? y0 + (y - y0) : y0 - (y - y0); });
    setPoint (span.hi, y0);
}

void ACurvePane::addNoise (float x, float y)
{
    if (x == anchorX)
        return;
    const Span span = spanOf (anchorX, x);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    clearInterval (span.lo, span.hi);
    walkInterval (span.lo, span.hi, [this, y, &uniform] (float at) {
        // The base value comes from the backup because the interval has just been cleared from the
        // curve, and so passing twice over a place does not add noise to noise. At a height of 0.8
        // the change is at most 0.2.
        return getBackupValue (at) - y * uniform (noise) * kNoiseDepth;
    });
    anchorX = x;
    anchorY = y;
}

void ACurvePane::drawParable()
{
    // The ends are sorted left to right, as parableShape measures from the left.
    const bool leftFirst = chordX0 <= chordX1;
    const double xl = leftFirst ? chordX0 : chordX1;
    const double yl = leftFirst ? chordY0 : chordY1;
    const double xr = leftFirst ? chordX1 : chordX0;
    const double yr = leftFirst ? chordY1 : chordY0;
    // On a falling chord the rise is negative, which would turn the bulge over; the flipped sign
    // keeps a positive bend above the chord.
    const double b = yl <= yr ? bend : -bend;
    clearInterval ((float) xl, (float) xr);
    walkInterval ((float) xl, (float) xr,
                  [xl, yl, xr, yr, b] (float at) { return (float) (yl + (yr - yl) * parableShape (b, ((double) at - xl) / (xr - xl))); });
    setPoint ((float) xr, (float) yr);
    // A bend serves for one drawing. The next chord starts from 1 again and so is slightly curved
    // while it is dragged.
    bend = 1.0f;
}

void ACurvePane::eraseStep (float x, float y)
{
    // The erased stretch takes on the value of the nearest point left of it. With 0.1, 0.2 and 0.3
    // at x = 0, 1 and 2, erasing the middle point makes x = 1.5 read 0.1.
    if (x != anchorX)
        clearInterval (std::min (anchorX, x), std::max (anchorX, x));
    anchorX = x;
    anchorY = y;
    if (curve.empty())
        setPoint (0.0f, 0.0f);
}

bool ACurvePane::onContentRelease (float, float, long)
{
    locked = false;
    editing = false;
    // After a chord, the bend that follows redraws from this copy.
    if (curve != backup)
        backup = curve;
    // Only the release of a drawing stroke moves a parable on: a release on the bars or
    // after a press in the locked band leaves it where it was.
    if (stroking)
    {
        if (toolState == ToolState::parableChord)
            toolState = ToolState::parableBend;
        else if (toolState == ToolState::parableBend)
            toolState = ToolState::parableChord;
    }
    stroking = false;
    // Nothing is recorded between chord and bend, so the whole parable is one undo step. A stroke
    // that leaves the curve equal to the last entry adds none.
    if (toolState != ToolState::parableBend && curve != undoStack.back())
    {
        // Committing before pushUndo lets a change that commitCurve makes to the working curve
        // enter the history as well.
        commitCurve();
        pushUndo();
        // A new edit makes the undone curves unreachable.
        redoStack.clear();
        if (listener != nullptr)
        {
            listener->setUndoEnabled (true);
            listener->setRedoEnabled (false);
        }
    }
    // This runs at each release, changed curve or not, so commitCurve has to accept the same curve
    // repeatedly.
    commitCurve();
    return true;
}

//==============================================================================
// Drawing

bool ACurvePane::isHighlighted (float key) const noexcept
{
    const auto between = [key] (float a, float b) { return key >= std::min (a, b) && key <= std::max (a, b); };
    return (editing && between (pressX, currentX)) || (toolState == ToolState::parableBend && between (chordX0, chordX1));
}

void ACurvePane::drawContent (float visibleXMin, float visibleXMax, float, float, int, int)
{
    setFrameColour (kCurveColour);
    drawCurves (visibleXMin, visibleXMax);
}

void ACurvePane::drawCurves (float, float visibleXMax)
{
    if (curve.empty())
        return;
    float previousY = curve.begin()->second;
    moveTo (curve.begin()->first, previousY);
    for (const auto& [key, value] : curve)
    {
        setFrameColour (isHighlighted (key) ? kHighlightColour : kCurveColour);
        // Across at the old value, then up or down at the key. Points (0, 0.2) and (0.5, 0.7) give
        // a flat run at 0.2 up to x = 0.5 and a jump to 0.7.
        lineTo (key, previousY);
        lineTo (key, value);
        previousY = value;
    }
    // The last value holds up to the right edge of the view.
    lineTo (visibleXMax, previousY);
}

} // namespace vornix
