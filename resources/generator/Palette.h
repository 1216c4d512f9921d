#pragma once

#include "ResourceTable.h"

#include <juce_graphics/juce_graphics.h>

namespace vornix::resources {

/** The colours of one skin: the panel's ground and its module frames. */
struct SkinColours
{
    juce::Colour ground;
    juce::Colour frameFill;
    juce::Colour frameLine;
    juce::Colour frameHighlight;
    /** The side cheeks of the panel. */
    juce::Colour cheek;
    bool woodCheeks = false;
};

/** The editor's palette: one light from the top left, colour only where it means something. */
namespace palette {

const juce::Colour silk (0xffe9e4d4);
const juce::Colour secondary (0xffa9a496);
const juce::Colour darkGround (0xff16181b);
const juce::Colour track (0xff15171a);
const juce::Colour nut (0xff9aa0a8);
const juce::Colour hole (0xff050505);
const juce::Colour outputPlate (0xff3a3f47);
const juce::Colour knobLight (0xff3a3e45);
const juce::Colour knobDark (0xff1c1e22);
const juce::Colour pointer (0xfff3ead6);
const juce::Colour handle (0xffe9e4d4);
const juce::Colour buttonCap (0xff30343b);
const juce::Colour lampOff (0xff3a1d1d);
const juce::Colour lampOn (0xffff4b3a);
const juce::Colour ivory (0xfff2efe6);
const juce::Colour keyGap (0xff9c978a);
const juce::Colour ebony (0xff17181a);
const juce::Colour keyLit (0xffe0a030);
/** Pure green: the transparent colour of keyed pictures; never drawn as art. */
const juce::Colour key (0xff00ff00);

/** The accent of a module family. */
juce::Colour accent (Family family);
/** The colour of a tracking processor's curve. */
juce::Colour curve (CurveColour colour);

} // namespace palette

/** Skin 0 graphite, 1 walnut, 2 slate. */
SkinColours skinColours (int skin);

} // namespace vornix::resources
