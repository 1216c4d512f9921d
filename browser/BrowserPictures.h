#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix {

/** The browser's picture of that name from the editor's pictures (drawn by the picture
    generator); an invalid image when there is none. Decoded once and kept. */
juce::Image getBrowserPicture (const char* name);

/** How an image button of the browser looks under the mouse. */
enum class ButtonHover
{
    /** The normal picture, a little faded and tinted green (the bar's and the zoom buttons). */
    tinted,
    /** The normal picture as it is (the type filter's all and none buttons). */
    plain
};

/**
    Gives an image button its pictures: the normal one, the pressed one while held, and the
    normal one under the mouse as hover says; rescaled to the button, with their proportions
    kept unless told otherwise, the whole button clickable.
*/
void setBrowserButtonPictures (juce::ImageButton& button, const char* normal, const char* pressed, ButtonHover hover,
                               bool keepProportions = true);

} // namespace vornix
