#pragma once

#include "AAssignableComponent.h"
#include "JackDescriptor.h"

#include <string>

namespace vornix {

class CableConnectionManager;
class InstrumentInterface;

/**
    A jack: the widget at one end of a patch cable. An output jack stands for one output of
    the engine, an input jack for one module input. The hole is part of the panel's
    picture; a jack draws only what changes (a highlight ring while a cable is dragged, an
    input's bypass mark, a modulation input's ring), and turns presses, drags and releases
    into calls of the cable connection model, which decides every connection.

    A jack has a module name (what groups it in menus) and a label (its name within the
    module), and a jack group: 1 for the instrument's jacks (cables drawn, menus on inputs
    and outputs), 2 or 4 for menu-only domains.

    User-interface thread only.
*/
class ACable : public AAssignableComponent
{
public:
    /** The tags that tell input and output jacks apart under a dropped cable. */
    static constexpr int inputTag = 1;
    static constexpr int outputTag = 2;
    static constexpr CColor highlightColour { 224, 192, 0, 255 };

    /** Takes its size from the descriptor and the connection model from the instrument. */
    ACable (const JackDescriptor* descriptor, InstrumentInterface* instrument, int id, std::string label, int group);
    /** Leaves the connection model. */
    ~ACable() override;

    /** Drawn with the highlight ring while on (a dragged cable may end here). */
    virtual void setHighlighted (bool state);
    bool isHighlighted() const noexcept { return highlighted; }

    /** Output: the engine's output index; input: its cable parameter index. */
    int getJackId() const noexcept { return jackId; }
    const std::string& getLabel() const noexcept { return label; }
    const std::string& getModuleName() const noexcept { return moduleName; }
    void setModuleName (std::string name) { moduleName = std::move (name); }
    int getGroup() const noexcept { return group; }
    const JackDescriptor* getDescriptor() const noexcept { return descriptor; }
    InstrumentInterface* getInstrument() const noexcept { return instrument; }

    /** The jack's centre in the root panel's coordinates (cables hang from it). */
    int getCentreX();
    int getCentreY();

protected:
    /** The panel's picture under the jack, opaque. */
    void drawGround (CDrawContext* context, int originX, int originY);
    /** The highlight ring inside rect. */
    void drawHighlight (CDrawContext* context, const CRect& rect);
    /** Whether a press opens the jack's menu: the right button, Shift, or a menu-only
        group. */
    bool pressOpensMenu (long buttons) const noexcept;

    InstrumentInterface* instrument;
    CableConnectionManager* connections;
    const JackDescriptor* descriptor;

private:
    int jackId;
    std::string label;
    std::string moduleName;
    int group;
    bool highlighted = false;
};

} // namespace vornix
