/*
 * Shows alert windows without blocking and hands each answer to a callback later. The public
 * methods build a box with its buttons and pass it to show, which lists it in boxes and starts its
 * modal state. When the box is answered, the callback takes it off the list, runs the caller's
 * function and deletes the box. The shared slot self tells a late callback whether the owner still
 * exists.
 */
#include "AsyncBoxes.h"

#include "WholeBox.h"

#include <algorithm>

namespace vornix {

namespace {

const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);

std::unique_ptr<juce::AlertWindow> makeBox (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    return std::make_unique<juce::AlertWindow> (title, message, icon);
}

} // namespace

AsyncBoxes::AsyncBoxes()
    : self (std::make_shared<AsyncBoxes*> (this))
{
}

AsyncBoxes::~AsyncBoxes()
{
    // The answers of these boxes find nobody: the modal manager calls them with this gone.
    *self = nullptr;
    for (auto& box : boxes)
        box.deleteAndZero();
}

void AsyncBoxes::showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message)
{
    auto box = makeBox (icon, title, message);
    box->addButton ("OK", 1, returnKey, escapeKey);
    show (std::move (box), [] (juce::AlertWindow&, int) {});
}

void AsyncBoxes::askYesNo (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                           std::function<void()> onYes)
{
    auto box = makeBox (icon, title, message);
    box->addButton ("Yes", 1, returnKey);
    box->addButton ("No", 0, escapeKey);
    show (std::move (box), [onYes = std::move (onYes)] (juce::AlertWindow&, int result) {
        if (result == 1 && onYes != nullptr)
            onYes();
    });
}

void AsyncBoxes::askText (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                          const juce::String& fieldName, const juce::String& label, const juce::String& text,
                          const juce::String& acceptButton, const juce::String& cancelButton, TextAnswer answer)
{
    auto box = makeBox (icon, title, message);
    box->addTextEditor (fieldName, text, label);
    box->addButton (acceptButton, 1, returnKey);
    box->addButton (cancelButton, 0, escapeKey);
    box->setAlwaysOnTop (true);
    // The answer is called on cancel too, with false and the field's text, which can still be read
    // because the box outlives the call.
    show (std::move (box), [fieldName, answer = std::move (answer)] (juce::AlertWindow& shown, int result) {
        if (answer != nullptr)
            answer (result == 1, shown.getTextEditorContents (fieldName));
    });
}

void AsyncBoxes::show (std::unique_ptr<juce::AlertWindow> box, std::function<void (juce::AlertWindow&, int)> done)
{
    juce::AlertWindow* shown = box.release();
    // Boxes that someone else deleted (the last instance's clean-up) leave empty places.
    boxes.erase (std::remove (boxes.begin(), boxes.end(), nullptr), boxes.end());
    boxes.emplace_back (shown);

    // Points weakly to the slot, not to the owner: lock fails once the slot is gone, and a null
    // inside it means the destructor has begun.
    std::weak_ptr<AsyncBoxes*> owner = self;
    auto finished = [owner, shown, done = std::move (done)] (int result) {
        const auto alive = owner.lock();
        if (alive == nullptr || *alive == nullptr)
            return;
        auto& open = (*alive)->boxes;
        // shown is only compared here, not followed, as the box may have been deleted elsewhere;
        // the search then finds nothing.
        const auto found = std::find (open.begin(), open.end(), shown);
        if (found == open.end())
            return;
        // The box goes once its answer is taken, also when the answer ends the owner.
        std::unique_ptr<juce::AlertWindow> answered (shown);
        // Off the list before done runs, since done may destroy the owner: open would then dangle,
        // and the destructor would delete the box as well.
        open.erase (found);
        done (*answered, result);
    };
    os::keepWholeOnDesktop (*shown);
    // The last false keeps the modal manager from deleting the box, which is left to finished or
    // the destructor.
    shown->enterModalState (true, juce::ModalCallbackFunction::create (std::move (finished)), false);
}

} // namespace vornix
