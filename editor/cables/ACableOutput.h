#pragma once

#include "ACable.h"

namespace vornix {

/**
    An output jack: one output of the engine, where cables start. A left press starts a
    cable drag towards an input; the right button or Shift opens the output's menu. Every
    cable that leaves it takes its cable colour.
*/
class ACableOutput : public ACable
{
public:
    /** The colour of an output that is given none. */
    static constexpr int defaultColour = 5;

    ACableOutput (const JackDescriptor* descriptor, InstrumentInterface* instrument, int id, std::string label, int group);

    void draw (CDrawContext* context, int originX, int originY) override;
    bool onMouseDown (int px, int py, long buttons) override;
    bool onMouseDrag (int px, int py, long buttons) override;
    bool onMouseUp (int px, int py, long buttons) override;

    /** 1 to 5 (CableStroke::cableColour). */
    void setCableColour (int colour) noexcept { cableColour = colour; }
    int getCableColour() const noexcept { return cableColour; }

private:
    int cableColour = defaultColour;
};

} // namespace vornix
