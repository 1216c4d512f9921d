/*
 * Passes parameter changes on to the receptors registered under an index, and hands out descriptor
 * rows from tables filled on demand. The registry is a multimap from index to receptor, and the
 * three notify methods walk the entries of one index. It holds bare pointers, so a receptor must
 * be removed before it is destroyed. Each descriptor getter goes through rowOf, which calls the
 * matching virtual fill method, so a derived class supplies the rows.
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
    // An empty table counts as unfilled, so a fill that adds no rows runs again on each read.
    if (table.empty())
        fill();
    return n >= 0 && n < (int) table.size() ? table[(std::size_t) n].get() : nullptr;
}

} // namespace

// The reference can bind to *ownThread because ownThread is declared first in the class and so is
// initialised first.
GuiInterface::GuiInterface()
    : ownThread (std::make_unique<UserInterfaceThread>()), userInterfaceThread (*ownThread)
{
}

GuiInterface::GuiInterface (const UserInterfaceThread& editorThread) : userInterfaceThread (editorThread)
{
}

GuiInterface::~GuiInterface() = default;

void GuiInterface::expectUserInterfaceThread() const noexcept
{
    jassert (userInterfaceThread.isCurrent());
}

//==============================================================================
void GuiInterface::notifyParameterChanged (int index, float value)
{
    expectUserInterfaceThread();
    parameterChanged (index, value);
}

// Virtual, so a derived class can change how values are broadcast; the thread check stays in
// notifyParameterChanged.
void GuiInterface::parameterChanged (int index, float value)
{
    // A receptor must not change the registrations of the index it is told about.
    const auto range = receptors.equal_range (index);
    // Erasing the entry r stands on would invalidate r before its increment.
    for (auto r = range.first; r != range.second; ++r)
        r->second->parameterChanged (index, value);
}

void GuiInterface::notifyParameterState (int index, unsigned state)
{
    expectUserInterfaceThread();
    const auto range = receptors.equal_range (index);
    for (auto r = range.first; r != range.second; ++r)
        r->second->parameterStateChanged (index, state);
}

void GuiInterface::notifyLearnState (int index, float state)
{
    expectUserInterfaceThread();
    const auto range = receptors.equal_range (index);
    for (auto r = range.first; r != range.second; ++r)
        r->second->setLearnState (state);
}

//==============================================================================
void GuiInterface::addReceptor (int index, AParameterReceptor* receptor)
{
    expectUserInterfaceThread();
    if (receptor != nullptr)
        receptors.emplace (index, receptor);
}

void GuiInterface::removeReceptor (int index, AParameterReceptor* receptor)
{
    expectUserInterfaceThread();
    const auto range = receptors.equal_range (index);
    for (auto r = range.first; r != range.second; ++r)
    {
        if (r->second == receptor)
        {
            // The erase invalidates r, so the loop must end here. A pair registered twice keeps
            // its second entry and still hears once.
            receptors.erase (r);
            return;
        }
    }
}

//==============================================================================
const SliderDescriptor* GuiInterface::getSliderDescriptor (int n)
{
    // The fill runs at the first read rather than in the constructor, where a virtual call would
    // not reach a derived class's override.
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
