/*
 * Maps a kind of picture to the function that paints it, so that a caller can paint any row of the
 * table through one pointer type. Nothing is painted here: the caller calls the returned function
 * with its graphics context, row, frame number and PictureContext.
 */
#include "Painters.h"

namespace vornix::resources {

Painter painterOf (PictureKind picture)
{
    // There is no default case on purpose of the fall-through below: a compiler that checks
    // switches over enums can then warn when a new kind has no painter listed.
    switch (picture)
    {
        case PictureKind::skin: return paintSkin;
        case PictureKind::effectsFlap: return paintEffectsFlap;
        case PictureKind::trackingFlap: return paintTrackingFlap;
        case PictureKind::keys: return paintKeys;
        case PictureKind::knob: return paintKnob;
        case PictureKind::knobShadow: return paintKnobShadow;
        case PictureKind::bendKnob: return paintBendKnob;
        case PictureKind::thumbwheel: return paintThumbwheel;
        case PictureKind::sliderHandle: return paintSliderHandle;
        case PictureKind::sliderShadow: return paintSliderShadow;
        case PictureKind::toggleBat: return paintToggleBat;
        case PictureKind::pushButton: return paintPushButton;
        case PictureKind::pushButtonShadow: return paintPushButtonShadow;
        case PictureKind::lamp: return paintLamp;
        case PictureKind::latchButton: return paintLatchButton;
        case PictureKind::slideSwitch: return paintSlideSwitch;
        case PictureKind::inverterSwitch: return paintInverterSwitch;
        case PictureKind::curveButton: return paintCurveButton;
        case PictureKind::choiceButton: return paintChoiceButton;
        case PictureKind::jackBypass: return paintJackBypass;
        case PictureKind::modulationRing: return paintModulationRing;
        case PictureKind::toolKick: return paintToolKick;
        case PictureKind::toolMenu: return paintToolMenu;
        case PictureKind::toolDropdown: return paintToolDropdown;
        case PictureKind::toolField: return paintToolField;
        case PictureKind::toolLamp: return paintToolLamp;
        case PictureKind::toolToggle: return paintToolToggle;
        case PictureKind::curveWindow: return paintCurveWindow;
        case PictureKind::learnWindow: return paintLearnWindow;
        case PictureKind::learnSlot: return paintLearnSlot;
        case PictureKind::learnHandle: return paintLearnHandle;
        case PictureKind::textButton: return paintTextButton;
        case PictureKind::checkBox: return paintCheckBox;
        case PictureKind::closeBox: return paintCloseBox;
        case PictureKind::listField: return paintListField;
        case PictureKind::browserButton: return paintBrowserButton;
        case PictureKind::browserBar: return paintBrowserBar;
        case PictureKind::morphPad: return paintMorphPad;
        case PictureKind::morphCursor: return paintMorphCursor;
    }
    // Reached only by a value that matches no case, such as a number cast to PictureKind. The
    // caller gets a null pointer, which must not be called.
    return nullptr;
}

} // namespace vornix::resources
