#include "WholeBox.h"

// JUCE's X11 declarations: a box asks the window manager for its size without taking it.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace vornix::os {

namespace {

/** The property of the box that holds its WholeKeeper (and ends it with the box). */
const juce::Identifier keeperProperty ("vornixWholeKeeper");

juce::Point<int> sizeOf (const juce::Component& box) { return { box.getWidth(), box.getHeight() }; }

/**
    Watches a box's size and asks for its whole size again when its window became smaller.
    The box's properties own it, so it ends with the box.

    The box's size is always its window's, as the X server last told JUCE: the keeper asks the
    window manager for the whole size without giving it to the box. A window manager that
    grants it makes the box whole through its answer, which the keeper sees, so a later
    shrink is a new one and asked about again; one that refuses changes nothing, so the
    keeper, having asked, stays quiet rather than ask in a loop.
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
        if (! wasResized)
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
        auto* peer = box != nullptr ? box->getPeer() : nullptr;
        if (peer == nullptr)
            return;

        const auto now = sizeOf (*box);
        if (now.x >= whole.x && now.y >= whole.y)
            return;

        // As JUCE first draws a window it asks again for the size the box holds: drawn now,
        // should it never have been, so that this older size is not asked after the whole one.
        peer->performAnyPendingRepaintsNow();

        // Asked where the window stands now, as JUCE asks for a window's size (with the size
        // hints JUCE gives it), but not given to the box: what the window manager answers is
        // what the box becomes.
        const auto asked = peer->getBounds().withSize (juce::jmax (now.x, whole.x), juce::jmax (now.y, whole.y));
        juce::XWindowSystem::getInstance()->setBounds ((::Window) peer->getNativeHandle(),
                                                      juce::Desktop::getInstance().getDisplays().logicalToPhysical (asked),
                                                      peer->isFullScreen());
    }

    juce::AlertWindow* box;
    juce::Point<int> whole;
    bool askedAgain = false;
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
