/*
 * Declares the common signature of the picture painters, the data they share and the lookup from a
 * kind of picture to its painter. A caller builds one PictureContext, asks painterOf for the
 * function of a row's kind and calls it for a frame, with g already moved and clipped to that
 * frame. The context is passed as const, so painters read the shared tables but do not change them
 * through it.
 */
#pragma once

#include "DescriptorTable.h"
#include "PaintKit.h"
#include "PanelLayout.h"
#include "ResourceTable.h"
#include "TableFile.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace vornix::resources {

/** What a painter may read besides its own row: the whole resource table, the fonts, the
    panels' layout and the widget descriptors. */
struct PictureContext
{
    // The context owns nothing: these members are references, so the tables and fonts must outlive
    // it, and each must be given when it is built.
    const std::vector<PictureEntry>& pictures;
    const Fonts& fonts;
    // The order counts for the skins: printPanelWidgets places free labels in this order, so an
    // earlier item gets the first choice of room.
    const std::vector<LayoutItem>& layout;
    // Module frames serve twice: printModuleFrames paints them, and printPanelWidgets keeps free
    // labels inside their section and off its title.
    const std::vector<ModuleFrame>& modules;
    // Texts with a position of their own, printed last and without a search for room.
    const std::vector<PanelText>& texts;
    // The sizes of sliders, knobs, switches and jacks come from here, through itemBounds, so what
    // the skin prints follows the same geometry.
    const DescriptorTables& descriptors;
};

/** Paints frame `frame` of a picture: g's origin is the frame's top-left corner and g is
    clipped to the frame. Transparent parts are left untouched (the generator keys them). */
using Painter = void (*) (juce::Graphics& g, const PictureEntry& entry, int frame, const PictureContext& context);

/** The painter of a kind of picture. */
Painter painterOf (PictureKind picture);

// Instrument panels
void paintSkin (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
// A painter must keep exactly this signature, as painterOf returns it as a Painter pointer. A new
// one needs its declaration here and its case in painterOf.
void paintEffectsFlap (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintTrackingFlap (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintKeys (juce::Graphics&, const PictureEntry&, int, const PictureContext&);

// Knobs and wheels
void paintKnob (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
// The shadow is a kind of picture of its own, so it is looked up and painted apart from the knob.
void paintKnobShadow (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintBendKnob (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintThumbwheel (juce::Graphics&, const PictureEntry&, int, const PictureContext&);

// Sliders
void paintSliderHandle (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
// As with the knob, handle and shadow are separate pictures.
void paintSliderShadow (juce::Graphics&, const PictureEntry&, int, const PictureContext&);

// Switches, buttons and lamps
void paintToggleBat (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintPushButton (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
// A separate picture too, painted independently of the button's own frames.
void paintPushButtonShadow (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintLamp (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintLatchButton (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintSlideSwitch (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintInverterSwitch (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintCurveButton (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintChoiceButton (juce::Graphics&, const PictureEntry&, int, const PictureContext&);

// Jacks
void paintJackBypass (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintModulationRing (juce::Graphics&, const PictureEntry&, int, const PictureContext&);

// Toolbar
void paintToolKick (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintToolMenu (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintToolDropdown (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintToolField (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintToolLamp (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintToolToggle (juce::Graphics&, const PictureEntry&, int, const PictureContext&);

// Windows
void paintCurveWindow (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintLearnWindow (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintLearnSlot (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintLearnHandle (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintTextButton (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintCheckBox (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintCloseBox (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintListField (juce::Graphics&, const PictureEntry&, int, const PictureContext&);

// Preset browser
void paintBrowserButton (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintBrowserBar (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintMorphPad (juce::Graphics&, const PictureEntry&, int, const PictureContext&);
void paintMorphCursor (juce::Graphics&, const PictureEntry&, int, const PictureContext&);

} // namespace vornix::resources
