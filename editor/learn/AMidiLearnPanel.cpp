/*
 * Shows one parameter's MIDI assignment in a set of widgets and writes the user's edits straight
 * back to the instrument. The fields state, type, control, minimum and maximum sit between the
 * two: readAssignment fills them from the instrument and updateWidgets shows them, in the
 * constructor and again at each idle. A list choice or a click on the NRPN box changes the fields
 * first and then calls assign, which hands them over; an edit left in the fields alone would be
 * overwritten at the next idle. Controllers and NRPNs share one number, which the helpers at the
 * top split, join and convert.
 */
#include "AMidiLearnPanel.h"

#include "ADisplay.h"
#include "ASlider.h"
#include "BitmapCache.h"
#include "ControlMap.h"
#include "InstrumentInterface.h"
#include "WidgetDescriptorTables.h"

#include <algorithm>
#include <cstdio>

namespace vornix {

namespace {

constexpr long kRangeSliderPictures[] = { 99001, 99000 };
constexpr long kClearButtonPicture = 99002;
constexpr long kNrpnBoxPicture = 99003;
constexpr long kListPicture = 99006;
constexpr int kTextSize = 10;
constexpr CColor kDimText { 127, 127, 127, 255 };
/** The highest controller the control list offers. */
constexpr int kLastListedController = AMidiLearnPanel::kControlItems - 1;

// format takes one integer, the item's index, so the number in an item's text is the one
// choiceChanged later receives for it.
std::vector<std::string> itemTexts (const char* format, int count)
{
    std::vector<std::string> texts;
    texts.reserve ((std::size_t) count);
    char text[32];
    for (int i = 0; i < count; ++i)
    {
        std::snprintf (text, sizeof (text), format, i);
        texts.emplace_back (text);
    }
    return texts;
}

std::unique_ptr<ChoiceDescriptor> listLook (const char* format, int count)
{
    return std::make_unique<ChoiceDescriptor> (itemTexts (format, count), kNormalFont, kTextSize, kNormalFace, kWhiteCColor,
                                               kBlackCColor, getCachedBitmap (kListPicture));
}

/** The range sliders' look: the resources' "learn" slider row. */
SliderDescriptor rangeSliderLook()
{
    const resources::SliderGeometry& s = widgetDescriptorTables().sliders.at ("learn");
    return SliderDescriptor (s.background.has_value() ? getCachedBitmap (*s.background) : nullptr, getCachedBitmap (s.handle),
                             s.width, s.height, s.handleWidth, s.handleHeight, s.handleX, s.handleY, s.travel, s.steps,
                             nullptr);
}

//==============================================================================
// Controls: a controller is 0..127, an NRPN key 128 + MSB x 128 + LSB (up to 16511).

constexpr int kNrpnBase = ControlMap::nrpnBase;

/** The control as an NRPN key: an NRPN stays itself, controller n becomes NRPN 0 / n, and
    no control NRPN 0 / 0. */
int asNrpn (int control)
{
    // Controller 5 becomes 128 + 5 = 133, and -1, no control, becomes 128. A key above 16511 is
    // capped so that its MSB stays within 127.
    if (control >= kNrpnBase)
        return std::min (control, AMidiLearnPanel::kLastNrpnControl);
    return kNrpnBase + std::max (control, 0);
}

/** The control as a controller of the control list: an NRPN gives its LSB, no control
    controller 0. */
int asController (int control)
{
    // Key 387 is NRPN 2 / 3: 387 - 128 = 259 and 259 % 128 = 3, so it gives controller 3. An LSB
    // of 120 to 127 lies past the list and ends at 119.
    if (control >= kNrpnBase)
        control = (asNrpn (control) - kNrpnBase) % 128;
    return std::clamp (control, 0, kLastListedController);
}

// Needs a key of at least 128, as asNrpn returns; key 387 gives 259 / 128 = 2.
int msbOf (int nrpnKey)
{
    return (nrpnKey - kNrpnBase) / 128;
}

int lsbOf (int nrpnKey)
{
    return (nrpnKey - kNrpnBase) % 128;
}

// Joins what msbOf and lsbOf split: 2 and 3 give 128 + 256 + 3 = 387. The remainders keep a byte
// past 127 from spilling into the rest of the key.
int nrpnKey (int msb, int lsb)
{
    return kNrpnBase + (msb % 128) * 128 + (lsb % 128);
}

} // namespace

AMidiLearnPanel::AMidiLearnPanel (InstrumentInterface* instrumentInterface, int learnt, int minimumParameter,
                                  int maximumParameter)
    : APanel (instrumentInterface, instrumentInterface != nullptr ? instrumentInterface->getGuiInterface() : nullptr),
      controlItems (listLook ("Control #%d", kControlItems)),
      msbItems (listLook ("MSB #%d", kByteItems)),
      lsbItems (listLook ("LSB #%d", kByteItems)),
      nrpnBoxLook (getCachedBitmap (kNrpnBoxPicture), 13, 13),
      normalStyle (nullptr, 100, 20, kTextSize, kWhiteCColor, ADisplayStyle::left, kNormalFace),
      dimStyle (nullptr, 100, 20, kTextSize, kDimText, ADisplayStyle::left, kNormalFace),
      clearButtonLook (getCachedBitmap (kClearButtonPicture), 64, 20),
      rangeLook (rangeSliderLook()),
      parameter (learnt)
{
    width = kWidth;
    height = kHeight;

    char displayName[64] = {};
    if (instrument != nullptr)
        instrument->getParameterDisplayName (parameter, displayName, sizeof (displayName));
    name = displayName;

    // Touches the fields alone, so it can run before the widgets exist; updateWidgets needs all of
    // them and comes last.
    readAssignment();

    controlList = new AChoice (controlItems.get(), this);
    controlList->setBounds (8, 68, 91, 21);
    status = new ADisplay (&dimStyle, "", false);
    status->setBounds (8, 28, 100, 20);
    clearButton = new AButton (&clearButtonLook, instrument);
    clearButton->setBounds (133, 28, 64, 20);
    clearButton->setListener (this);
    minimumSlider = new ASlider (&rangeLook, instrument, minimumParameter, false);
    minimumSlider->setPosition (208, 28);
    maximumSlider = new ASlider (&rangeLook, instrument, maximumParameter, false);
    maximumSlider->setPosition (238, 28);
    nrpnBox = new AButton (&nrpnBoxLook, instrument);
    nrpnBox->setBounds (8, 50, 13, 13);
    nrpnBox->setListener (this);
    msbList = new AChoice (msbItems.get(), this);
    // Has the same bounds as the control list; updateWidgets hides one of the two according to the
    // assignment's kind.
    msbList->setBounds (8, 68, 91, 21);
    lsbList = new AChoice (lsbItems.get(), this);
    lsbList->setBounds (108, 68, 91, 21);

    for (AComponent* child : std::initializer_list<AComponent*> { controlList, status, clearButton, minimumSlider,
                                                                   maximumSlider, nrpnBox, msbList, lsbList })
        addChild (child);

    updateWidgets();
}

AMidiLearnPanel::~AMidiLearnPanel()
{
    // The children were given pointers to looks and item lists that are members of this panel, so
    // they are deleted here, before those members are destroyed.
    deleteAllChildren();
}

//==============================================================================
void AMidiLearnPanel::readAssignment()
{
    // Without an instrument the fields keep their defaults: unassigned, control -1 and a range of
    // 0 to 0.
    if (instrument == nullptr)
        return;
    const int assignedControl = instrument->getAssignedControl (parameter);
    if (assignedControl < 0)
    {
        // type keeps its last value, so the widgets stay on the kind they showed before the
        // assignment went away.
        state = unassigned;
    }
    else
    {
        state = assigned;
        type = instrument->getAssignedChannel (parameter);
    }
    // The cap lets a negative number, which stands for no assignment, pass unchanged. type and
    // control must be settled before the two range queries below, which name the assignment by
    // them.
    control = std::min (assignedControl, kLastNrpnControl);
    minimum = instrument->getLearnMin (type, control, parameter);
    maximum = instrument->getLearnMax (type, control, parameter);
}

void AMidiLearnPanel::updateWidgets()
{
    if (type == ControlMap::controller || type == ControlMap::nrpn)
    {
        const bool nrpn = type == ControlMap::nrpn;
        controlList->setVisible (! nrpn);
        msbList->setVisible (nrpn);
        lsbList->setVisible (nrpn);
    }

    status->setDescriptor (state == assigned ? &normalStyle : &dimStyle);
    status->setText (state == assigned ? "ASSIGNED" : "UNASSIGNED");

    if (type == ControlMap::controller)
    {
        controlList->setSelectedIndex (control);
        nrpnBox->setState (0);
    }
    else if (type == ControlMap::nrpn)
    {
        // An unassigned parameter can still have the NRPN type with control -1; the lists then
        // show 0 / 0.
        const int key = control < kNrpnBase ? kNrpnBase : asNrpn (control);
        lsbList->setSelectedIndex (lsbOf (key));
        msbList->setSelectedIndex (msbOf (key));
        nrpnBox->setState (1);
    }
    else
    {
        // For a type of neither kind the status is updated, but the lists and the range sliders
        // stay as they were.
        return;
    }

    minimumSlider->setValue (minimum);
    maximumSlider->setValue (maximum);
}

void AMidiLearnPanel::idle()
{
    readAssignment();
    updateWidgets();
    APanel::idle();
}

void AMidiLearnPanel::assign()
{
    // Callers set state beforehand, because updateWidgets shows it right after. Without an
    // instrument the edit still appears in the widgets.
    if (instrument != nullptr)
        instrument->learnAssignment (type, control, parameter);
    updateWidgets();
}

void AMidiLearnPanel::choiceChanged (AChoice* choice, int index)
{
    if (choice == controlList)
    {
        type = ControlMap::controller;
        control = std::clamp (index, 0, kLastListedController);
    }
    else if (choice == msbList)
    {
        type = ControlMap::nrpn;
        // The other byte is kept: with key 387 (2 / 3), choosing MSB 5 gives 128 + 640 + 3 = 771.
        control = nrpnKey (index, lsbOf (asNrpn (control)));
    }
    else if (choice == lsbList)
    {
        type = ControlMap::nrpn;
        control = nrpnKey (msbOf (asNrpn (control)), index);
    }
    else
    {
        return;
    }
    state = assigned;
    assign();
}

void AMidiLearnPanel::buttonPressed (AButton* button, long)
{
    if (button == nrpnBox)
    {
        // The number carries over into the other kind: controller n is NRPN 0 / n, and an
        // NRPN turns into the controller of its LSB.
        const bool toNrpn = nrpnBox->getState() == 0;
        // toNrpn is taken before this because assign ends in updateWidgets, which sets the box's
        // state to match the new type.
        type = toNrpn ? ControlMap::nrpn : ControlMap::controller;
        control = toNrpn ? asNrpn (control) : asController (control);
        state = assigned;
        assign();
    }
    else if (button == clearButton)
    {
        // An exception from removeAssignment ends here, so the button and the status below are
        // updated either way.
        try
        {
            if (instrument != nullptr)
                instrument->removeAssignment (parameter);
        }
        catch (...)
        {
            // The status follows the control manager at the next idle.
        }
        // type and control are left alone, so the lists go on showing the removed number until the
        // fields are next read.
        state = unassigned;
        updateWidgets();
        clearButton->setState (1);
    }
}

void AMidiLearnPanel::buttonReleased (AButton* button, long)
{
    if (button == clearButton)
        clearButton->setState (0);
}

void AMidiLearnPanel::onClose()
{
    if (instrument != nullptr && instrument->isLearnActive())
    {
        // The panel drops its target together with the instrument, so a later read or edit no
        // longer names the old parameter. The displayed name stays, since it was read once in the
        // constructor.
        parameter = -1;
        instrument->startLearn (-1);
    }
}

//==============================================================================
void AMidiLearnPanel::draw (CDrawContext* context, int originX, int originY)
{
    // The window's picture and the children first: the labels stand clear of the children.
    APanel::draw (context, originX, originY);
    context->setFontColor (kWhiteCColor);
    context->setFont (kNormalFont, kTextSize, kNormalFace);
    // Held in a local because the first label points into its characters until the loop ends.
    const std::string learning = "Learning:   " + name;
    struct Label
    {
        const char* text;
        CRect rect;
    };
    const Label labels[] = {
        { learning.c_str(), CRect (8, 8, 208, 28) },
        { "Min", CRect (208, 8, 238, 28) },
        { "Max", CRect (233, 8, 263, 28) },
        { "Use NRPN", CRect (26, 44, 190, 70) },
    };
    for (const Label& label : labels)
    {
        CRect rect = label.rect;
        // The label places are relative to the panel, so a copy is moved to where the panel is
        // drawn.
        rect.offset (originX, originY);
        context->drawString (label.text, rect, 0, kLeftText);
    }
}

} // namespace vornix
