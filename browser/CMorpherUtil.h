#pragma once

#include "CMorphEngine.h"
#include "CMorpherArrowsComponent.h"
#include "ProgramBlock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vornix {

class ISoundMapSupport;
struct PresetMapEntry;

/**
    The morph gesture that a surface (the preset map, the morph pad) inherits: the surface
    fills up to four sources with their places and programs; pressing the mouse mixes them
    by inverse distance and applies the whole mixed program; dragging keeps mixing and
    writes only the continuous parameters, as knob turns; releasing leaves a line from the
    press to the release on the surface. User-interface thread only.
*/
class CMorpherUtil
{
public:
    static constexpr int sourceCount = 4;

    CMorpherUtil();
    virtual ~CMorpherUtil();

    /** Binds the morpher to its surface and the instrument: the arrows overlay, four empty
        sources holding the default program, and the morph cursor on the surface. */
    void init (juce::Component* owner, ISoundMapSupport* support);

    /** Weights the present sources by inverse distance to (x, y) in the surface's pixels
        and mixes them into the result block, which starts as a copy of the first present
        source. False, with the result block unchanged, when no source is present. */
    bool computeWeights (float x, float y);

    /** Makes the result block the instrument's program, with the audio silent meanwhile. */
    void applyResult();
    /** Writes the result block's continuous parameters into the running instrument. */
    void applyContinuous();

    /** The surface's mouse down, after it filled the sources. */
    void startMorph (const juce::MouseEvent& event);
    /** The surface's mouse drag. */
    void dragMorph (const juce::MouseEvent& event);
    /** The surface's mouse up. */
    void endMorph();

    /** The line of the last gesture, which the surface draws at the end of its paint. */
    void paintMorphLine (juce::Graphics& g);
    bool isShowingMorphLine() const noexcept { return showLine; }
    void setShowMorphLine (bool shouldShow) noexcept { showLine = shouldShow; }
    bool isMorphing() const noexcept { return active; }

    /** The weight that computeWeights gave source i. */
    float getWeight (int i) const noexcept { return weights[i]; }
    const ProgramBlock& getResultBlock() const noexcept { return resultBlock; }

protected:
    /** Source i is present when its entry is set; its place on the surface and its
        program are the surface's to fill. */
    const PresetMapEntry* sources[sourceCount] {};
    juce::Point<float> positions[sourceCount];
    ProgramBlock sourceBlocks[sourceCount] {};
    ProgramBlock resultBlock {};

private:
    juce::Point<float> fractionOfOwner (juce::Point<float> point) const noexcept;
    int presentMask() const noexcept;

    std::unique_ptr<CMorpherArrowsComponent> arrows;
    ISoundMapSupport* support = nullptr;
    juce::Component* owner = nullptr;
    CMorphEngine engine;
    float weights[sourceCount] {};
    bool active = false;
    bool showLine = false;
    juce::Point<float> start, current;

    JUCE_DECLARE_NON_COPYABLE (CMorpherUtil)
};

} // namespace vornix
