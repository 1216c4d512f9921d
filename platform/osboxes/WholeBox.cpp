#include "WholeBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix::os {

namespace {

/** The property of the box that holds its WholeKeeper (and ends it with the box). */
const juce::Identifier keeperProperty ("vornixWholeKeeper");

juce::Point<int> sizeOf (const juce::Component& box) { return { box.getWidth(), box.getHeight() }; }

/**
    Watches a box's size and asks for its whole size again when its window became smaller.
    The box's properties own it, so it ends with the box.
*/
class WholeKeeper final : public juce::ReferenceCountedObject, private juce::ComponentListener, private juce::AsyncUpdater
{
public:
    explicit WholeKeeper (juce::AlertWindow& watched) : box (&watched) { box->addComponentListener (this); }

    ~WholeKeeper() override { cancelPendingUpdate(); }

    /** The box's size now is its whole size: it was just laid out. */
    void takeWholeSize()
    {
        whole = sizeOf (*box);
        askedAgain = false;
        cancelPendingUpdate();
    }

private:
    void componentMovedOrResized (juce::Component&, bool /*wasMoved*/, bool wasResized) override
    {
        if (! wasResized || asking)
            return;

        const auto now = sizeOf (*box);
        if (now.x >= whole.x && now.y >= whole.y)
        {
            // Whole again (or grown by a layout of its own): a later shrink is a new one.
            whole = now;
            askedAgain = false;
            return;
        }

        // JUCE is still handling the window's event here; and once asked, a window manager
        // that keeps the box smaller is not asked again until it has made it whole.
        if (! askedAgain)
        {
            askedAgain = true;
            triggerAsyncUpdate();
        }
    }

    void componentBeingDeleted (juce::Component&) override
    {
        cancelPendingUpdate();
        box->removeComponentListener (this);
        box = nullptr;
    }

    void handleAsyncUpdate() override
    {
        if (box == nullptr)
            return;

        const auto now = sizeOf (*box);
        if (now.x >= whole.x && now.y >= whole.y)
            return;

        // The size asked is not the window's yet: the window manager's answer is what counts.
        const juce::ScopedValueSetter<bool> askingNow (asking, true);
        box->setSize (juce::jmax (now.x, whole.x), juce::jmax (now.y, whole.y));
    }

    juce::AlertWindow* box;
    juce::Point<int> whole;
    bool askedAgain = false, asking = false;
};

} // namespace

void keepWholeOnDesktop (juce::AlertWindow& box)
{
    // The new window takes the box's style, always-on-top included, and its bounds as laid
    // out for everything it holds.
    box.removeFromDesktop();
    box.addToDesktop();

    auto* keeper = dynamic_cast<WholeKeeper*> (box.getProperties()[keeperProperty].getObject());
    if (keeper == nullptr)
    {
        keeper = new WholeKeeper (box);
        box.getProperties().set (keeperProperty, juce::var (keeper));
    }
    keeper->takeWholeSize();
}

} // namespace vornix::os
