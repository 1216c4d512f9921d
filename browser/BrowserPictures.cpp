/*
 * Finds pictures by name in the editor's in-memory pictures and gives them to the browser's image
 * buttons. A name without a picture yields an empty image, so the button shows nothing for that
 * state.
 */
#include "BrowserPictures.h"

#include "EditorPictures.h"

namespace vornix {

namespace {

constexpr float hoverOpacity = 0.8428f;
constexpr juce::uint32 hoverOverlay = 0x6c49dbab;

} // namespace

juce::Image getBrowserPicture (const char* name)
{
    const auto picture = findEditorPicture (name);

    if (picture.data == nullptr || picture.size == 0)
        return {};

    // The cache goes by the data's address, so repeated calls with one name can share a decoded
    // image.
    return juce::ImageCache::getFromMemory (picture.data, (int) picture.size);
}

void setBrowserButtonPictures (juce::ImageButton& button, const char* normal, const char* pressed, ButtonHover hover,
                               bool keepProportions)
{
    const auto up = getBrowserPicture (normal);
    const bool tinted = hover == ButtonHover::tinted;
    // Transparent overlays leave a picture's own colours unchanged.
    button.setImages (false, true, keepProportions,
                      up, 1.0f, juce::Colours::transparentBlack,
                      up, tinted ? hoverOpacity : 1.0f, tinted ? juce::Colour (hoverOverlay) : juce::Colours::transparentBlack,
                      getBrowserPicture (pressed), 1.0f, juce::Colours::transparentBlack);
}

} // namespace vornix
