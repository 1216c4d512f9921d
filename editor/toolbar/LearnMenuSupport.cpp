/*
 * Builds the toolbar's learn button and configuration menu and turns their value changes into
 * calls on the control manager. valueChanged picks the path by tag: the button flips the manager's
 * learnActive flag, the menu goes to runMenuCommand. Commands that need a name or a confirmation
 * only open a box and return; the answer's callback later does the work through runAndRefresh.
 * Ticks and button state are read afresh from the manager after a change, so nothing here keeps a
 * second copy of them.
 */
#include "LearnMenuSupport.h"

#include "BitmapCache.h"
#include "ControlManager.h"

#include <cstring>

namespace vornix {

namespace {

constexpr long kMenuPicture = 99100;
constexpr long kMenuPictureOpen = 99101;
constexpr long kLearnButtonPicture = 99102;
/** Ticks beside the checked entry alone (the current configuration), no text on the
    toolbar. */
constexpr long kMenuStyle = kCheckStyle | kMultipleCheckStyle | kNoTextStyle;
constexpr CColor kMenuTextColour { 203, 188, 169, 255 };

// The order must match MenuEntry, because the menu's value is the index of the chosen entry: these
// take 0 to 2, the separator after them takes 3, and the first configuration lands on
// firstConfiguration, 4.
const char* const kCommands[] = { "New Config", "Save Config As", "Delete Current Config" };

void setTooltip (CView& view, const char* text)
{
    // The size counts the terminating zero, so the stored bytes form a complete C string.
    view.setAttribute (kCViewTooltipAttribute, (long) std::strlen (text) + 1, text);
}

} // namespace

LearnMenuSupport::LearnMenuSupport (LearnMenuSupportListener* menuListener)
    : listener (menuListener)
{
}

LearnMenuSupport::~LearnMenuSupport()
{
    // Unless detach has already run, the container must still exist here, since detach calls into
    // it.
    detach();
}

void LearnMenuSupport::attach (const CRect& menuRect, const CRect& buttonRect, CControlListener* controlListener,
                               CViewContainer* parent, ControlManager& manager)
{
    // A second attach drops the earlier pair first, so the pointers are not overwritten while
    // their views still sit in a container.
    detach();
    container = parent;

    menu = new COptionMenu (menuRect, controlListener, kMenuTag, getCachedBitmap (kMenuPicture),
                            getCachedBitmap (kMenuPictureOpen), kMenuStyle);
    setTooltip (*menu, "MIDI assignment menu");
    menu->setFont (kNormalFont);
    menu->setFontColor (kMenuTextColour);
    refreshMenu (manager);
    container->addView (menu);

    learnButton = new COnOffButton (buttonRect, controlListener, kLearnButtonTag, getCachedBitmap (kLearnButtonPicture), 0);
    setTooltip (*learnButton, "Learn MIDI assignment");
    learnButton->setValue (0.0f);
    container->addView (learnButton);
}

void LearnMenuSupport::detach()
{
    // Told on each detach, even with nothing attached, so the listener must accept the call when
    // no learn window is open.
    if (listener != nullptr)
        listener->closeLearnWindow();
    // Testing menu covers learnButton too: attach creates both and the lines below clear both.
    if (menu != nullptr && container != nullptr)
    {
        container->removeView (menu, true);
        container->removeView (learnButton, true);
    }
    container = nullptr;
    menu = nullptr;
    learnButton = nullptr;
}

//==============================================================================
void LearnMenuSupport::fillMenu (ControlManager& manager)
{
    if (menu == nullptr)
        return;
    // Entries are only appended, so filling a menu twice would list everything twice; refreshMenu
    // empties it first.
    for (const char* command : kCommands)
        menu->addEntry (command);
    menu->addSeparator();
    for (const juce::String& name : manager.getConfigurationNames())
    {
        const bool current = manager.isCurrentMap (manager.getMapByName (name));
        menu->addEntry (name.toRawUTF8(), -1, current ? COptionMenu::kChecked : COptionMenu::kNoFlags);
    }
    menu->setDirty();
}

void LearnMenuSupport::refreshMenu (ControlManager& manager)
{
    if (menu == nullptr)
        return;
    menu->removeAllEntry();
    fillMenu (manager);
}

void LearnMenuSupport::syncLearnButton (ControlManager& manager)
{
    if (learnButton == nullptr)
        return;
    learnButton->setValue (manager.learnActive.load (std::memory_order_relaxed) ? 1.0f : 0.0f);
    learnButton->setDirty();
}

//==============================================================================
void LearnMenuSupport::valueChanged (CControl* control, ControlManager& manager)
{
    if (control == nullptr)
        return;
    if (control->getTag() == kLearnButtonTag)
    {
        // The new state is derived from the manager's flag, not from the button's value;
        // syncLearnButton then writes the result back to the button.
        const bool learning = ! manager.learnActive.load (std::memory_order_relaxed);
        manager.learnActive.store (learning, std::memory_order_relaxed);
        if (! learning && listener != nullptr)
            listener->closeLearnWindow();
        refreshMenu (manager);
        syncLearnButton (manager);
    }
    else if (control->getTag() == kMenuTag)
    {
        // A control with this tag that is no option menu becomes null in the cast, and
        // runMenuCommand ignores null.
        runMenuCommand (dynamic_cast<COptionMenu*> (control), manager);
    }
}

template <typename Command>
void LearnMenuSupport::runAndRefresh (ControlManager& manager, Command&& command)
{
    try
    {
        // The command runs before this method returns, so the callers' lambdas may capture their
        // locals by reference.
        command();
    }
    catch (const ControlMapError& refused)
    {
        // The box does not wait: the menu is refilled below while the message is still showing.
        boxes.showMessage (juce::MessageBoxIconType::InfoIcon, "Error", refused.what());
    }
    refreshMenu (manager);
}

void LearnMenuSupport::runMenuCommand (COptionMenu* chosen, ControlManager& manager)
{
    if (chosen == nullptr)
        return;
    const long index = (long) chosen->getValue();

    switch (index)
    {
        case newConfiguration:
            // The callback runs after this method has returned. Capturing this is sound because
            // boxes is a member and drops unanswered boxes with the object; manager has to outlive
            // them.
            askConfigurationName ([this, &manager] (const juce::String& name) {
                runAndRefresh (manager, [&] { manager.createMap (name); });
            });
            break;

        case saveConfigurationAs:
            askConfigurationName ([this, &manager] (const juce::String& name) {
                runAndRefresh (manager, [&] { manager.saveCurrentMapAs (name); });
            });
            break;

        case deleteConfiguration:
        {
            const int count = manager.getConfigurationCount();
            const ControlMap* current = manager.getCurrentMap();
            if (count == 1)
            {
                boxes.showMessage (juce::MessageBoxIconType::InfoIcon, "Cannot remove the last configuration",
                                   "There must be one configuration at least");
            }
            else if (count >= 2 && current != nullptr)
            {
                // The question names the map it removes, and the answer removes that one: a
                // configuration chosen meanwhile is not removed in its place.
                const juce::String name = current->getName();
                boxes.askYesNo (juce::MessageBoxIconType::InfoIcon, "Remove " + name + "?",
                                "Are you sure you want to remove " + name + "?", [this, &manager, name] {
                                    runAndRefresh (manager, [&] {
                                        // removeCurrentMap takes no name, hence the test: if the
                                        // box asked about "A" and "B" was chosen meanwhile,
                                        // neither is removed.
                                        if (manager.isCurrentMap (manager.getMapByName (name)))
                                            manager.removeCurrentMap();
                                    });
                                });
            }
            break;
        }

        default:
            // Index 3, the separator, falls below firstConfiguration and is ignored, as is an
            // index without an entry.
            if (const char* name = chosen->getEntry (index); index >= firstConfiguration && name != nullptr)
            {
                manager.learnActive.store (false, std::memory_order_relaxed);
                manager.selectMapByName (juce::String::fromUTF8 (name));
                // The button shows that learning ended.
                syncLearnButton (manager);
            }
            break;
    }
    // Reached for each command, also while a box is still open; its answer refreshes the menu
    // again.
    refreshMenu (manager);
}

void LearnMenuSupport::askConfigurationName (std::function<void (const juce::String&)> named)
{
    if (listener != nullptr)
        listener->closeLearnWindow();
    boxes.askText (juce::MessageBoxIconType::QuestionIcon, "New configuration name",
                   "Please enter the name of the configuration being saved", "configName", "Configuration name:",
                   "New Config", "Save", "Cancel", [named = std::move (named)] (bool accepted, const juce::String& name) {
                       // The text arrives on cancel as well, so accepted alone decides whether
                       // named runs.
                       if (accepted)
                           named (name);
                   });
}

} // namespace vornix
