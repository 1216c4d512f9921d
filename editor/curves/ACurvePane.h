#pragma once

#include "ACurveToolListener.h"
#include "ScrollablePane.h"

#include <cstdint>
#include <deque>
#include <map>
#include <random>

namespace vornix {

/**
    A scrollable pane that edits one curve: a function of x given as points on a fixed grid
    of x positions (step = x range / point count), each holding its value up to the next.
    The user draws with seven tools, chosen from the pane's right-click menu or from
    outside (selectTool): free drawing, eraser, line, parable, noise, sine and square.

    Every stroke that changes the curve is one undo step (Control+Z, Control+Y while the
    pane has the focus, or undo and redo). The subclass decides the grid (setPointCount,
    setWorldRange), what a changed curve does (commitCurve) and may replace the eraser and
    the drawing. A tool listener hears the chosen tool and whether undo and redo can act.

    A press in the band 0.9 <= y <= 1.0 of the world draws nothing until the release.
    Points that are not finite are never stored, and nothing is stored before the first
    setWorldRange gives the grid its step.

    User-interface thread only.
*/
class ACurvePane : public ScrollablePane
{
public:
    /** Ordered from x to y; x keys are always on the grid. */
    using Curve = std::map<float, float>;

    /** What a stroke does, numbered as the tool menu's entries and the curve window's tool
        buttons (whose pictures follow this order). The parable takes two strokes: its menu
        entry starts the chord, and the bend that follows has no entry of its own. */
    enum class ToolState
    {
        freeDrawing = 0,
        eraser,
        line,
        parableChord,
        noise,
        sine,
        square,
        parableBend
    };

    /** The tool menu's entries (and tool buttons) by the tool they choose. */
    static constexpr int freeDrawingTool = (int) ToolState::freeDrawing;
    static constexpr int eraserTool = (int) ToolState::eraser;
    static constexpr int lineTool = (int) ToolState::line;
    static constexpr int parableTool = (int) ToolState::parableChord;
    static constexpr int noiseTool = (int) ToolState::noise;
    static constexpr int sineTool = (int) ToolState::sine;
    static constexpr int squareTool = (int) ToolState::square;
    static constexpr int toolCount = (int) ToolState::parableBend;

    /** The undo history keeps the current curve and this many before it. */
    static constexpr int kUndoSteps = 256;
    /** A parable bends at most this much either way (its steepness at the chord's ends). */
    static constexpr double kMaxBend = 80.0;
    /** The top band of the world where a press draws nothing. */
    static constexpr float kLockedBandBottom = 0.9f;
    static constexpr float kLockedBandTop = 1.0f;

    static const char* getToolName (int tool) noexcept;

    /** A pane of width x height with its bars and colours; it shows the world 0..1 until
        setWorldRange, has no vertical zoom slider and shows the whole height. The grid has
        one point per pixel of width until the subclass sets another count. */
    ACurvePane (int width, int height, int verticalBarWidth, int horizontalBarHeight, CColor background, CColor track,
                CColor thumb);

    /** A new world and grid: the curve becomes the single point (x min, 0), the history
        starts again with it. */
    void setWorldRange (float xMin, float xMax, float yMin, float yMax) override;
    /** Control+Z undoes and Control+Y redoes while the pane has the focus. */
    bool onKeyDown (const VstKeyCode& key) override;

    /** The listener hears at once whether undo and redo can act. Not owned; null for none. */
    void setToolListener (ACurveToolListener* newListener);
    /** Makes the tool of menu entry tool (0 to 6) the current one; other values change
        nothing. */
    virtual void selectTool (int tool);
    /** Drops a parable waiting for its bend, committing nothing. */
    virtual void endParable();
    /** Back to the curve before the last stroke; nothing with a single curve in the
        history. */
    void undo();
    /** Forward again after an undo; the curve is committed in any case. */
    void redo();

    //==============================================================================
    // The curve

    /** The value of map at x: that of the nearest point at or left of x's grid key, the
        first point's for an x left of all, 0 for an empty map. */
    virtual float getValueIn (const Curve& map, float x) const;
    virtual float getValue (float x) const;
    /** The value in the curve as it was when the stroke began. */
    virtual float getBackupValue (float x) const;
    /** Sets the point of x's grid key (replacing its value); nothing for a point that is
        not finite or before the grid has a step. */
    virtual void setPointIn (Curve& map, float x, float y);
    virtual void setPoint (float x, float y);
    /** The grid key of x: trunc(x / step) * step. */
    float gridKey (float x) const noexcept;

    const Curve& getCurve() const noexcept { return curve; }
    float getStep() const noexcept { return step; }
    int getPointCount() const noexcept { return pointCount; }
    ToolState getToolState() const noexcept { return toolState; }
    /** The number of curves in the undo history (the current one included), and of
        undone curves waiting for a redo. */
    int getUndoCount() const noexcept { return (int) undoStack.size(); }
    int getRedoCount() const noexcept { return (int) redoStack.size(); }

protected:
    //==============================================================================
    // What subclasses change

    /** Draws the curve as a staircase, the part that the stroke in progress sweeps in the
        highlight colour. */
    virtual void drawCurves (float visibleXMin, float visibleXMax);
    /** One drag step of the eraser: removes the points between the last x and this one;
        an empty curve becomes the single point (0, 0). */
    virtual void eraseStep (float x, float y);
    /** The curve changed through an edit, an undo or a redo. */
    virtual void commitCurve() = 0;

    /** Whether the point of key is drawn highlighted: swept by the line, parable, sine or
        square stroke being dragged, or under the chord of a parable waiting for its bend. */
    bool isHighlighted (float key) const noexcept;
    CColor getHighlightColour() const noexcept { return kHighlightColour; }

    /** The number of grid points over the world's width, from the next setWorldRange. */
    void setPointCount (int count) noexcept;
    /** The x where the stroke's last step ended (the eraser goes on from there), and
        moving it on. */
    float getAnchorX() const noexcept { return anchorX; }
    void setAnchor (float x, float y) noexcept
    {
        anchorX = x;
        anchorY = y;
    }
    /** The working curve, for a subclass that loads it from elsewhere. */
    Curve& getWorkingCurve() noexcept { return curve; }
    /** The working curve becomes the history's only entry; undo and redo are off. */
    void restartHistory();

    //==============================================================================
    // ScrollablePane

    void drawContent (float visibleXMin, float visibleXMax, float visibleYMin, float visibleYMax, int width,
                      int height) override;
    bool onContentPress (float wx, float wy, long buttons) override;
    bool onContentRelease (float wx, float wy, long buttons) override;
    bool onContentHover (float wx, float wy, long buttons) override;
    bool onContentDrag (float wx, float wy, long buttons) override;
    void contextMenuChosen (int index) override;

private:
    static constexpr CColor kCurveColour { 70, 70, 255, 255 };
    static constexpr CColor kHighlightColour { 255, 0, 255, 255 };

    /** Removes every point whose key k has lo <= k < hi. */
    void clearInterval (float lo, float hi);
    /** Sets a point at x = lo, lo + step, ... while x <= hi, each with value (x). */
    template <typename Value>
    void walkInterval (float lo, float hi, Value value);
    void restoreBackup() { curve = backup; }
    /** The chord's drawing with the current bend, which then returns to 1. */
    void drawParable();
    /** One drag step of the stroke in progress, by its tool. */
    void dragTo (float x, float y);
    void drawFreely (float x, float y);
    void drawLine (float x, float y);
    void drawChord (float x, float y);
    void bendChord (float x, float y);
    void drawSine (float x, float y);
    void drawSquare (float x, float y);
    void addNoise (float x, float y);
    /** Starts a drag step of a tool that redraws its shape over the curve as it was at the
        press; false while the pointer is back at the press's x (nothing to draw). */
    bool redrawFromBackup (float x);
    void tellHistory();
    void pushUndo();

    Curve curve;
    Curve backup;
    std::deque<Curve> undoStack;
    std::deque<Curve> redoStack;
    float step = 0.0f;
    int pointCount;
    ToolState toolState = ToolState::freeDrawing;
    float anchorX = 0.0f;
    float anchorY = 0.0f;
    float pressX = 0.0f;
    float currentX = 0.0f;
    bool editing = false;
    bool locked = false;
    /** A content press outside the locked band began the stroke the release ends. */
    bool stroking = false;
    float chordX0 = 0.0f;
    float chordY0 = 0.0f;
    float chordX1 = 0.0f;
    float chordY1 = 0.0f;
    float bend = 1.0f;
    ACurveToolListener* listener = nullptr;
    std::minstd_rand noise;
};

} // namespace vornix
