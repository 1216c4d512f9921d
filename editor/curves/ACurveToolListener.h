#pragma once

namespace vornix {

/** Hears a curve pane's drawing tool and whether its undo and redo can do anything (the
    curve window's tool buttons and its undo and redo buttons follow them). */
class ACurveToolListener
{
public:
    virtual ~ACurveToolListener() = default;

    /** The tool became the one of the pane's menu entry index (0 to 6). */
    virtual void toolChanged (int tool) = 0;
    virtual void setUndoEnabled (bool enabled) = 0;
    virtual void setRedoEnabled (bool enabled) = 0;
};

} // namespace vornix
