/*
 * Turns module families, curve colours and skin numbers into fixed colours by plain lookup, with
 * no state.
 */
#include "Palette.h"

namespace vornix::resources {

namespace palette {

juce::Colour accent (Family family)
{
    switch (family)
    {
        case Family::sources: return juce::Colour (0xffe0a030);
        case Family::filter: return juce::Colour (0xff3fb5a8);
        case Family::modulation: return juce::Colour (0xff9b7fd4);
        case Family::effects: return juce::Colour (0xff4f8fd9);
        case Family::utilities: return juce::Colour (0xff8fa37a);
    }
    // A value outside the enum gets JUCE's default colour, which is fully transparent.
    return {};
}

juce::Colour curve (CurveColour colour)
{
    switch (colour)
    {
        case CurveColour::red: return juce::Colour (0xffe8463a);
        case CurveColour::green: return juce::Colour (0xff3fc05a);
        case CurveColour::blue: return juce::Colour (0xff4a7fe0);
        // White is the off-white of the printed lettering, not pure white.
        case CurveColour::white: return silk;
    }
    return {};
}

} // namespace palette

SkinColours skinColours (int skin)
{
    switch (skin)
    {
        // The values follow the order of SkinColours' fields: ground, frame fill, line, highlight,
        // cheek, then whether the cheeks are wood.
        case 1: return { juce::Colour (0xff221e1b), juce::Colour (0xff2c2724), juce::Colour (0xff453c35), juce::Colour (0xff5a4f46),
                         juce::Colour (0xff4a2f1f), true };
        case 2: return { juce::Colour (0xff1b2027), juce::Colour (0xff242b34), juce::Colour (0xff36414d), juce::Colour (0xff495766),
                         juce::Colour (0xff161a20), false };
        // Skin 0 comes here, and so does any number without a case.
        default: return { juce::Colour (0xff202226), juce::Colour (0xff2a2d33), juce::Colour (0xff3b4048), juce::Colour (0xff4a505a),
                          juce::Colour (0xff18191c), false };
    }
}

} // namespace vornix::resources
