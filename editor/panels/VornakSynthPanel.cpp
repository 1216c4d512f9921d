/*
 * Builds the synthesizer panel and runs its two picture flaps, its skin-dependent looks and the
 * curve edit window. The constructor sorts the widgets into groups that are later enabled or
 * restyled together. Clicks and parameter changes mostly just record a direction or a request;
 * idle then moves the flaps by elapsed time and opens the window. A flap's frame runs from 0,
 * closed, to flapOpenFrame, where nothing is drawn, and drawOverlay paints whatever frame the last
 * step left. The effects flap follows a parameter, while the tracking flap is the panel's own
 * state and also depends on the cables.
 */
#include "VornakSynthPanel.h"

#include "ALamp.h"
#include "ASwitch.h"
#include "BitmapCache.h"
#include "CBitmap.h"
#include "CDrawContext.h"
#include "CableConnectionManager.h"
#include "EditorParameters.h"
#include "InstrumentInterface.h"
#include "LayoutWidgets.h"
#include "PanelLayout.h"
#include "PanelTables.h"
#include "ParameterIndex.h"
#include "Routing.h"
#include "VornakGuiInterface.h"
#include "VykCurveEditWindow.h"
#include "VykSmallCurveView.h"
#include "WidgetClock.h"

#include <algorithm>

namespace vornix {

namespace {

constexpr int kCurveViewWidth = 100;
constexpr int kCurveViewHeight = 91;
constexpr int kFlapZoneSize = 20;
constexpr int kEffectsZone = 0;

/** Where the curve window shows, in the panel. */
constexpr int kCurveWindowX = 150;
constexpr int kCurveWindowY = 150;

/** The flaps' rectangles in the panel and their first pictures (skin n adds 100 n). */
const CRect kEffectsFlap (42, 318, 217, 443);
const CRect kTrackingFlap (632, 317, 879, 444);
// With ten numbers before the tracking flap's first picture, a flapOpenFrame above 10 would make
// the effects flap's frames run into them.
constexpr long kEffectsFlapPicture = 1001;
constexpr long kTrackingFlapPicture = 1011;
constexpr long kSkinPictureStep = 100;

/** The skins' looks of the lamps and of the voltage processor's inverter switches. */
constexpr int kLampLook = 1;
constexpr int kLitSkinLampLook = 2;
constexpr int kFirstSkinSwitchLook = 10;

constexpr int kTrackingProcessors = 4;

// Has to agree with VornakPanel::skinCount, or the panel and its background would disagree on
// which values are skins.
constexpr int kSkinCount = 3;

void enableAll (const std::vector<AComponent*>& group, bool state)
{
    for (AComponent* widget : group)
        widget->setEnabled (state);
}

/** One step of a flap: frame moves by steps in its direction and stops at either end.
    True when the picture changed. */
bool stepFlap (int& frame, int& direction, std::int64_t steps)
{
    if (direction == 0)
        return false;
    // Computed in 64 bits, because a long pause between ticks can make steps large.
    const std::int64_t moved = (std::int64_t) frame + steps * direction;
    if (moved == frame)
        return false;
    // A large step is cut at the end stop: frame 2 with 5 steps at direction -1 gives -3, stored
    // as 0, and the direction drops to 0 so that later calls do nothing.
    if (moved <= 0)
    {
        frame = 0;
        direction = 0;
    }
    else if (moved >= VornakSynthPanel::flapOpenFrame)
    {
        frame = VornakSynthPanel::flapOpenFrame;
        direction = 0;
    }
    else
    {
        frame = (int) moved;
    }
    return true;
}

} // namespace

VornakSynthPanel::VornakSynthPanel (InstrumentInterface* instrumentInterface, VornakGuiInterface* guiInterface)
    : APanel (instrumentInterface, guiInterface)
{
    for (const resources::LayoutItem& item : panelLayoutTable())
    {
        if (item.panel != resources::Panel::synth)
            continue;
        AComponent* widget = nullptr;
        switch (item.kind)
        {
            case resources::LayoutKind::button:
                if (AButton* button = addButton (item.descriptor.value_or (-1), item.x, item.y))
                {
                    // The row's id becomes the button's id, which buttonPressed adds to
                    // kOpenCurve0 to name the curve to open.
                    button->setId (item.id);
                    button->setMomentary (true);
                    button->setListener (this);
                    widget = button;
                }
                break;
            case resources::LayoutKind::curveView:
                widget = new VykSmallCurveView (instrumentInterface, kCurveViewWidth, kCurveViewHeight);
                widget->setPosition (item.x, item.y);
                addChild (widget);
                break;
            case resources::LayoutKind::hitZone:
                widget = new AHitZone (item.id, this);
                widget->setBounds (item.x, item.y, kFlapZoneSize, kFlapZoneSize);
                addChild (widget);
                break;
            default:
                widget = layoutWidgets::addLayoutWidget (*this, item);
                break;
        }
        // The groups hold plain pointers that are used without a null test, so rows that gave no
        // widget stop here.
        if (widget == nullptr)
            continue;
        if (item.isIn (resources::effectsFlapGroup))
            effectsGroup.push_back (widget);
        if (item.isIn (resources::trackingFlapGroup))
            trackingGroup.push_back (widget);
        if (item.isIn (resources::skinLampGroup))
            if (auto* lamp = dynamic_cast<ALamp*> (widget))
                skinLamps.push_back (lamp);
        if (item.isIn (resources::skinSwitchGroup))
            if (auto* toggle = dynamic_cast<ASwitch*> (widget))
                skinSwitches.push_back (toggle);
    }

    if (gui != nullptr)
    {
        gui->addReceptor (editorParam::kSkin, this);
        gui->addReceptor (param::kEffectsHatch, this);
    }
    // Takes over the stored flap state at once instead of waiting for a change. It must follow the
    // loop above, because it enables or disables the widgets gathered in effectsGroup.
    if (instrument != nullptr)
        parameterChanged (param::kEffectsHatch, instrument->getParameter (param::kEffectsHatch));
    // The range runs from kOpenCurveWindow through the four curve parameters; the destructor and
    // parameterChanged use the same bounds and must change with it.
    if (gui != nullptr)
        for (int index = editorParam::kOpenCurveWindow; index < editorParam::kOpenCurve0 + kTrackingProcessors; ++index)
            gui->addReceptor (index, this);
    // Disables the tracking widgets and leaves the direction at -1 until a step in idle settles
    // the frame at 0.
    setTrackingFlap (false);
}

VornakSynthPanel::~VornakSynthPanel()
{
    if (gui != nullptr)
    {
        gui->removeReceptor (editorParam::kSkin, this);
        gui->removeReceptor (param::kEffectsHatch, this);
        for (int index = editorParam::kOpenCurveWindow; index < editorParam::kOpenCurve0 + kTrackingProcessors; ++index)
            gui->removeReceptor (index, this);
    }
    deleteAllChildren();
    // The window is shown as a popup but belongs to this panel, which makes it on the first
    // request and keeps it for later ones; it is still null when no curve was ever opened.
    delete curveWindow;
}

//==============================================================================
// The flaps

void VornakSynthPanel::setEffectsFlap (bool open)
{
    // The widgets change at once, while the picture follows over several idle ticks: they work as
    // soon as the flap starts to open and stop as soon as it starts to close.
    effectsDirection = open ? 1 : -1;
    enableAll (effectsGroup, open);
}

void VornakSynthPanel::setTrackingFlap (bool open)
{
    trackingDirection = open ? 1 : -1;
    enableAll (trackingGroup, open);
}

bool VornakSynthPanel::isTrackingUnused() const
{
    const CableConnectionManager* connections = instrument != nullptr ? instrument->getConnectionManager() : nullptr;
    if (connections == nullptr)
        return true;
    // A processor counts as used when a cable feeds its input or when its output leads to some
    // input; either one keeps the flap from closing.
    for (int i = 0; i < kTrackingProcessors; ++i)
        if (connections->getInputSource (param::trackingCable (i)) >= 0
            || connections->findConnectedInput (kOutTracking1 + i) >= 0)
            return false;
    return true;
}

void VornakSynthPanel::hitZoneClicked (int zoneId, int, int)
{
    // Drops the time base, so that the next tick starts timing afresh; a flap already moving waits
    // for that tick too.
    lastStepMs = -1;
    if (zoneId == kEffectsZone)
    {
        // Through the parameter, so that the flap's state is stored with the program; the
        // change comes back to parameterChanged.
        if (instrument != nullptr)
            instrument->setParameter (param::kEffectsHatch, instrument->getParameter (param::kEffectsHatch) > 0.5f ? 0.0f : 1.0f);
    }
    else if (! trackingOpen)
    {
        // trackingOpen turns true only at the end of the travel, so a click while the flap is
        // opening asks for opening again and does not reverse it.
        setTrackingFlap (true);
    }
    else if (isTrackingUnused())
    {
        // A flap over processors that a cable uses would hide where the cable goes.
        setTrackingFlap (false);
    }
}

void VornakSynthPanel::stepFlaps()
{
    if (effectsDirection == 0 && trackingDirection == 0)
        return;
    const std::int64_t now = getSteadyTimeMs();
    if (lastStepMs < 0)
    {
        // The first tick only records the time. Without this, a flap would jump by all the time
        // that passed before it began to move.
        lastStepMs = now;
        return;
    }
    // Rounds to the nearest step: 1.6 steps of elapsed time count as two, 0.4 as none. The lower
    // bound of 0 keeps a negative difference from driving a flap backwards.
    const std::int64_t steps = std::max<std::int64_t> (0, (now - lastStepMs + flapStepMs / 2) / flapStepMs);
    const bool effectsMoved = stepFlap (effectsFrame, effectsDirection, steps);
    const bool trackingMoved = stepFlap (trackingFrame, trackingDirection, steps);
    if (trackingMoved && trackingFrame == 0)
        trackingOpen = false;
    if (trackingMoved && trackingFrame == flapOpenFrame)
        trackingOpen = true;
    if (effectsMoved || trackingMoved)
    {
        // Moved on only when a flap stepped, so that ticks shorter than half a step add up instead
        // of being lost.
        lastStepMs = now;
        invalidate();
    }
    // A flap that starts again later counts its first step from the tick after.
    if (effectsDirection == 0 && trackingDirection == 0)
        lastStepMs = -1;
}

void VornakSynthPanel::idle()
{
    // Comes before the cable check, so that a flap which has just finished closing over a newly
    // used processor is opened again in the same tick.
    stepFlaps();
    // Also while no flap moves: a cable plugged into a tracking processor opens its flap.
    if (! trackingOpen && trackingDirection <= 0 && ! isTrackingUnused())
        setTrackingFlap (true);
    // The window is made here and not in parameterChanged, which keeps the parameter callback down
    // to storing a number.
    openRequestedCurveWindow();
    APanel::idle();
}

void VornakSynthPanel::drawFlap (CDrawContext* context, const CRect& rect, CPoint origin, const CRect& flap, long firstPicture,
                                 int frame)
{
    if (frame >= flapOpenFrame)
        return;
    // Frame 3 of the effects flap in skin 2 is picture 1001 + 3 + 200 = 1204.
    CBitmap* picture = getCachedBitmapTransparent (firstPicture + frame + kSkinPictureStep * skin);
    if (picture == nullptr)
        return;
    CRect where = flap;
    where.offset (origin.h, origin.v);
    // The clip is the part of the flap inside the area being drawn, while the picture is still
    // placed by its whole rectangle, so a partial repaint lines up with what is already on screen.
    CRect clip = where;
    clip.bound (rect);
    if (clip.isEmpty())
        return;
    context->setClipRect (clip);
    picture->drawTransparent (context, where);
    // Restores the full area, since the second flap and later drawing would otherwise be cut to
    // this one.
    context->setClipRect (rect);
}

void VornakSynthPanel::drawOverlay (CDrawContext* context, const CRect& rect, CPoint offset, int)
{
    // rect is the part being drawn, offset its place in the panel: the panel's origin is
    // their difference.
    const CPoint origin (rect.left - offset.h, rect.top - offset.v);
    // With rect.left = 100 and offset.h = 60 the origin is 40, so this flap's left edge is drawn
    // at 42 + 40 = 82.
    drawFlap (context, rect, origin, kEffectsFlap, kEffectsFlapPicture, effectsFrame);
    drawFlap (context, rect, origin, kTrackingFlap, kTrackingFlapPicture, trackingFrame);
}

//==============================================================================
// Changes

void VornakSynthPanel::buttonPressed (AButton* button, long)
{
    // Goes through the parameter, so that a button and any other source of the same change share
    // the path through parameterChanged and idle.
    if (instrument != nullptr)
        instrument->setParameter (editorParam::kOpenCurve0 + button->getId(), 1.0f);
}

void VornakSynthPanel::applySkin (float value)
{
    // Fractions are cut, so 1.7 is skin 1; values below 0, from 3 up or not a number fall back to
    // skin 0.
    const bool valid = value >= 0.0f && value < (float) kSkinCount;
    skin = valid ? (int) value : 0;
    if (gui != nullptr)
    {
        // Skin 0 uses lamp look 1, and skins 1 and 2 share look 2; the switches have one look for
        // each skin, 10 to 12.
        const SwitchDescriptor* lampLook = gui->getSwitchDescriptor (valid && value > 0.0f ? kLitSkinLampLook : kLampLook);
        for (ALamp* lamp : skinLamps)
            lamp->setDescriptor (lampLook);
        const SwitchDescriptor* switchLook = gui->getSwitchDescriptor (kFirstSkinSwitchLook + skin);
        for (ASwitch* toggle : skinSwitches)
            toggle->setDescriptor (switchLook);
    }
    invalidate();
}

// Curve requests ignore the value and overwrite each other, so of several arriving between two
// ticks only the last opens.
void VornakSynthPanel::parameterChanged (int index, float value)
{
    if (index == param::kEffectsHatch)
        setEffectsFlap (value > 0.5f);
    else if (index == editorParam::kSkin)
        applySkin (value);
    else if (index >= editorParam::kOpenCurveWindow && index < editorParam::kOpenCurve0 + kTrackingProcessors)
        requestedCurveWindow = index - editorParam::kOpenCurveWindow;
}

void VornakSynthPanel::openRequestedCurveWindow()
{
    if (requestedCurveWindow < 0)
        return;
    // Requests are stored as the distance from kOpenCurveWindow: that parameter itself gives 0 and
    // thus curve -1, the next one gives curve 0.
    const int curve = requestedCurveWindow - 1;
    // Cleared before the window is shown, so that one request opens it once and not on every tick.
    requestedCurveWindow = -1;
    if (curveWindow == nullptr)
        curveWindow = new VykCurveEditWindow (instrument, gui, curve);
    else
        curveWindow->selectCurve (curve);
    // Set on each request, so a reused window returns to its starting place.
    curveWindow->setPosition (kCurveWindowX, kCurveWindowY);
    showPopup (curveWindow);
}

} // namespace vornix
