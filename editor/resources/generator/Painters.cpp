/*
 * Maps picture names to the functions that draw them, and gives those functions a way to read an
 * entry's arguments, as paintKeys does for its notes and x position. Neither lookup throws: an
 * unknown name gives nullptr and a missing argument gives the fallback, so a caller has to test
 * the painter before calling it.
 */
#include "Painters.h"

#include <map>

namespace vornix::resources {

Painter findPainter (const std::string& picture)
{
    // Built once, on the first call, and shared by later ones; a new picture needs its name and
    // function listed here.
    static const std::map<std::string, Painter> painters = {
        { "skin", paintSkin },
        { "effects-flap", paintEffectsFlap },
        { "tracking-flap", paintTrackingFlap },
        { "keys", paintKeys },
        { "knob", paintKnob },
        { "knob-shadow", paintKnobShadow },
        { "bend-knob", paintBendKnob },
        { "thumbwheel", paintThumbwheel },
        { "slider-handle", paintSliderHandle },
        { "slider-shadow", paintSliderShadow },
        { "toggle-bat", paintToggleBat },
        { "push-button", paintPushButton },
        { "push-button-shadow", paintPushButtonShadow },
        { "lamp", paintLamp },
        { "latch-button", paintLatchButton },
        { "slide-switch", paintSlideSwitch },
        { "inverter-switch", paintInverterSwitch },
        { "curve-button", paintCurveButton },
        { "choice-button", paintChoiceButton },
        { "jack-bypass", paintJackBypass },
        { "modulation-ring", paintModulationRing },
        { "tool-kick", paintToolKick },
        { "tool-menu", paintToolMenu },
        { "tool-dropdown", paintToolDropdown },
        { "tool-field", paintToolField },
        { "tool-lamp", paintToolLamp },
        { "tool-toggle", paintToolToggle },
        { "curve-window", paintCurveWindow },
        { "learn-window", paintLearnWindow },
        { "learn-slot", paintLearnSlot },
        { "learn-handle", paintLearnHandle },
        { "text-button", paintTextButton },
        { "check-box", paintCheckBox },
        { "close-box", paintCloseBox },
        { "list-field", paintListField },
        { "browser-button", paintBrowserButton },
        { "browser-bar", paintBrowserBar },
        { "morph-pad", paintMorphPad },
        { "morph-cursor", paintMorphCursor },
    };
    const auto found = painters.find (picture);
    return found != painters.end() ? found->second : nullptr;
}

std::string argument (const PictureEntry& entry, const std::string& key, const std::string& fallback)
{
    // A key written with nothing after its '=' is present in the map, so it gives an empty string
    // and not the fallback.
    const auto found = entry.arguments.find (key);
    return found != entry.arguments.end() ? found->second : fallback;
}

} // namespace vornix::resources
