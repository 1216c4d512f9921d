/*
 * Connects the editor to one CVornix instrument: parameter access, MIDI-learn assignments and
 * their ranges, the learn popup, the knob mode, and curve and tracking values. The indexes
 * kLearnMin and kLearnMax are caught before the base class and served by the control manager, so
 * the popup's widgets can use them like ordinary parameters. startLearn sets the target and raises
 * the active flag; stopLearn only lowers the flag. The popup belongs to this object, which keeps
 * at most one open.
 */
#include "VornakInterface.h"

#include "AWindow.h"
#include "CVornix.h"
#include "EditorParameters.h"
#include "VSTGUIEditorInterface.h"

#include <mutex>

namespace vornix {

// The instrument is held by reference as well as passed to the base, so it must outlive this
// object.
VornakInterface::VornakInterface (CVornix& instrument) : InstrumentInterface (&instrument), synth (instrument)
{
}

VornakInterface::~VornakInterface()
{
    // Left to the member's own destruction, the popup would be deleted without first being hidden
    // from its parent panel.
    closeLearnWindow();
}

//==============================================================================
void VornakInterface::setParameter (int index, float value)
{
    if (index == editorParam::kLearnMin)
        setLearnMin (value);
    else if (index == editorParam::kLearnMax)
        setLearnMax (value);
    else
        InstrumentInterface::setParameter (index, value);
}

float VornakInterface::getParameter (int index)
{
    if (index != editorParam::kLearnMin && index != editorParam::kLearnMax)
        return InstrumentInterface::getParameter (index);

    // The two learn indexes name no parameter of their own. The current learn target supplies it,
    // and its assigned type and control then select the range to read.
    ControlManager& controls = getControlManager();
    const int target = controls.getLearnTarget();
    const int type = controls.getAssignedType (target);
    const int control = controls.getAssignedControl (target);
    return index == editorParam::kLearnMin ? getLearnMin (type, control, target) : getLearnMax (type, control, target);
}

//==============================================================================
// MIDI learn

ControlManager& VornakInterface::getControlManager()
{
    return synth.getControlManager();
}

void VornakInterface::learnAssignment (int type, int control, int parameter)
{
    getControlManager().learnAssignment (type, control, parameter);
}

void VornakInterface::removeAssignment (int parameter)
{
    getControlManager().removeAssignment (parameter);
}

int VornakInterface::getAssignedChannel (int parameter)
{
    // The channel given here is the manager's assigned type, the same number that getLearnMin and
    // getLearnMax take as type.
    return getControlManager().getAssignedType (parameter);
}

int VornakInterface::getAssignedControl (int parameter)
{
    return getControlManager().getAssignedControl (parameter);
}

void VornakInterface::setLearnMin (float value)
{
    // An exception from the manager stops here and does not reach the widget that set the value.
    try
    {
        getControlManager().setAssignmentMin (value);
    }
    catch (...)
    {
    }
}

void VornakInterface::setLearnMax (float value)
{
    try
    {
        getControlManager().setAssignmentMax (value);
    }
    catch (...)
    {
    }
}

float VornakInterface::getLearnMin (int type, int control, int parameter)
{
    ControlManager& controls = getControlManager();
    // Held while the map is fetched and read, so the pointer is not used after the lock is
    // released. The mutex is recursive, so a thread that already holds it may enter.
    std::lock_guard<std::recursive_mutex> lock (ControlManager::getLock());
    // Without a map, or with type 0, a negative control or a negative parameter, there is no
    // assignment to look up, and the manager's own learn minimum is returned.
    if (ControlMap* map = controls.getCurrentMap(); map != nullptr && type != 0 && control >= 0 && parameter >= 0)
        return map->getAssignmentMin (type, control, parameter);
    return controls.getLearnMin();
}

float VornakInterface::getLearnMax (int type, int control, int parameter)
{
    ControlManager& controls = getControlManager();
    std::lock_guard<std::recursive_mutex> lock (ControlManager::getLock());
    // The same conditions as in getLearnMin, so both ends of a range come from the same source for
    // the same arguments.
    if (ControlMap* map = controls.getCurrentMap(); map != nullptr && type != 0 && control >= 0 && parameter >= 0)
        return map->getAssignmentMax (type, control, parameter);
    return controls.getLearnMax();
}

bool VornakInterface::isLearnActive()
{
    return getControlManager().learnActive.load (std::memory_order_relaxed);
}

void VornakInterface::startLearn (int parameter)
{
    getControlManager().setLearnTarget (parameter);
    getControlManager().learnActive.store (true, std::memory_order_relaxed);
}

void VornakInterface::stopLearn()
{
    // The target is left as it was, so reading kLearnMin or kLearnMax still refers to the
    // parameter last learned.
    getControlManager().learnActive.store (false, std::memory_order_relaxed);
}

void VornakInterface::showLearnWindowNextTo (AComponent* widget, int parameter)
{
    // The old popup goes first, even when no new one follows: a null widget or a missing opener
    // just closes it. learnWindow then owns what the opener returns.
    closeLearnWindow();
    if (widget != nullptr && learnWindowOpener != nullptr)
        learnWindow.reset (learnWindowOpener (*this, *widget, parameter, editorParam::kLearnMin, editorParam::kLearnMax));
}

void VornakInterface::closeLearnWindow()
{
    if (learnWindow == nullptr)
        return;
    // Hidden from the tree that shows it (if that tree still stands), then deleted.
    if (APanel* panel = learnWindow->getParentPanel())
        panel->hidePopup (learnWindow.get());
    learnWindow = nullptr;
}

//==============================================================================
int VornakInterface::getKnobMode()
{
    // These hosts get linear knobs whatever mode the editor holds, so the test must come before
    // the editor is asked.
    if (synth.isHostFXpansion() || synth.isHostProTools() || synth.isHostDigitalPerformer() || synth.isHostLogic()
        || synth.isHostQuarvelAudioUnit())
        return kLinearMode;
    // The cast gives null when there is no editor or it is of another class; the mode is then
    // circular.
    if (auto* editor = dynamic_cast<VSTGUIEditorInterface*> (synth.getEditor()))
        return (int) editor->getKnobMode();
    return kCircularMode;
}

//==============================================================================
int VornakInterface::takeRefreshRequest()
{
    return synth.takeRefreshRequest();
}

float* VornakInterface::getCurveTable (int n)
{
    return synth.getParameterModel().getCurveTable (n);
}

int VornakInterface::getCurvePointCount()
{
    // The count is static and takes no table number, so it holds for every curve that
    // getCurveTable returns.
    return ParameterModel::getCurvePointCount();
}

bool VornakInterface::isTrackingActive (int n)
{
    return synth.getParameterModel().isTrackingActive (n);
}

float VornakInterface::getTrackingValue (int n)
{
    return synth.getParameterModel().getTrackingValue (n);
}

} // namespace vornix
