/*
 * Delivers parameter changes to the receptors registered under an index and hands out rows of the
 * descriptor tables. Each notify method checks the calling thread: on the thread that built the
 * object it broadcasts directly, on another it records the change in PendingChanges.
 * applyPendingChanges later passes those records to the pending callbacks, which end in the same
 * broadcasts. Receptors are kept as plain pointers and are not owned, so each must be removed
 * before it is destroyed.
 */
#include "GuiInterface.h"

#include "AParameterReceptor.h"

#include <juce_core/juce_core.h>

namespace vornix {

namespace {

/** Row n of a table, filled on its first read; null for a row it does not have. */
template <typename Record, typename Fill>
const Record* rowOf (std::vector<std::unique_ptr<Record>>& table, int n, Fill&& fill)
{
    // Emptiness is the only sign that a table is unfilled, so a fill that adds nothing runs again
    // on each read, and the row is null. The table keeps ownership of the record returned.
    if (table.empty())
        fill();
    return n >= 0 && n < (int) table.size() ? table[(std::size_t) n].get() : nullptr;
}

} // namespace

// The reference binds to *ownPending, so ownPending must stay declared before pending: members are
// initialised in order of declaration.
GuiInterface::GuiInterface()
    : ownPending (std::make_unique<PendingChanges>()), pending (*ownPending), userInterfaceThread (std::this_thread::get_id())
{
}

GuiInterface::GuiInterface (PendingChanges& sharedPending)
    : pending (sharedPending), userInterfaceThread (std::this_thread::get_id())
{
}

GuiInterface::~GuiInterface() = default;

//==============================================================================
void GuiInterface::notifyParameterChanged (int index, float value)
{
    if (! isUserInterfaceThread())
    {
        pending.recordValue (index, value);
        return;
    }
    // Drops an older value still waiting for this index. If another thread recorded 0.2 and this
    // call brings 0.7, the next idle would otherwise send 0.2 after it and leave the widgets on
    // the stale value.
    pending.forgetValue (index);
    parameterChanged (index, value);
}

void GuiInterface::notifyParameterState (int index, unsigned state)
{
    if (isUserInterfaceThread())
        broadcastState (index, state);
    else
        pending.recordState (index, state);
}

void GuiInterface::notifyLearnState (int index, float state)
{
    if (isUserInterfaceThread())
        broadcastLearnState (index, state);
    else
        pending.recordLearnState (index, state);
}

void GuiInterface::applyPendingChanges()
{
    // On another thread this does nothing, and the records stay for the next call from the right
    // one.
    if (isUserInterfaceThread())
        pending.takeAll (*this);
}

void GuiInterface::parameterChanged (int index, float value)
{
    // A receptor must not change the registrations of the index it is told about.
    const auto range = receptors.equal_range (index);
    for (auto r = range.first; r != range.second; ++r)
        r->second->parameterChanged (index, value);
}

void GuiInterface::broadcastState (int index, unsigned state)
{
    const auto range = receptors.equal_range (index);
    for (auto r = range.first; r != range.second; ++r)
        r->second->parameterStateChanged (index, state);
}

void GuiInterface::broadcastLearnState (int index, float state)
{
    const auto range = receptors.equal_range (index);
    for (auto r = range.first; r != range.second; ++r)
        r->second->setLearnState (state);
}

void GuiInterface::pendingValue (int index, float value)
{
    // Goes through the virtual method, so what a subclass adds to parameterChanged also happens
    // for values recorded on other threads.
    parameterChanged (index, value);
}

void GuiInterface::pendingState (int index, unsigned state)
{
    broadcastState (index, state);
}

void GuiInterface::pendingLearnState (int index, float state)
{
    broadcastLearnState (index, state);
}

void GuiInterface::pendingKey (int note, bool lit)
{
    keyChanged (note, lit);
}

//==============================================================================
void GuiInterface::addReceptor (int index, AParameterReceptor* receptor)
{
    jassert (isUserInterfaceThread());
    // A multimap inserts behind the entries with an equal key, which gives the broadcasts their
    // registration order.
    if (receptor != nullptr)
        receptors.emplace (index, receptor);
}

void GuiInterface::removeReceptor (int index, AParameterReceptor* receptor)
{
    jassert (isUserInterfaceThread());
    const auto range = receptors.equal_range (index);
    for (auto r = range.first; r != range.second; ++r)
    {
        if (r->second == receptor)
        {
            // Erasing invalidates r, so the loop must end here. A pair registered twice therefore
            // needs two removals.
            receptors.erase (r);
            return;
        }
    }
}

//==============================================================================
const SliderDescriptor* GuiInterface::getSliderDescriptor (int n)
{
    return rowOf (sliderDescriptors, n, [this] { fillSliderDescriptors(); });
}

const KnobDescriptor* GuiInterface::getKnobDescriptor (int n)
{
    return rowOf (knobDescriptors, n, [this] { fillKnobDescriptors(); });
}

const SwitchDescriptor* GuiInterface::getSwitchDescriptor (int n)
{
    return rowOf (switchDescriptors, n, [this] { fillSwitchDescriptors(); });
}

const JackDescriptor* GuiInterface::getJackDescriptor (int n)
{
    return rowOf (jackDescriptors, n, [this] { fillJackDescriptors(); });
}

const ButtonDescriptor* GuiInterface::getButtonDescriptor (int n)
{
    return rowOf (buttonDescriptors, n, [this] { fillButtonDescriptors(); });
}

const ADisplayStyle* GuiInterface::getDisplayDescriptor (int n)
{
    return rowOf (displayDescriptors, n, [this] { fillDisplayDescriptors(); });
}

const ChoiceDescriptor* GuiInterface::getChoiceDescriptor (int n)
{
    return rowOf (choiceDescriptors, n, [this] { fillChoiceDescriptors(); });
}

} // namespace vornix
