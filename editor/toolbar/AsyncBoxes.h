#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace vornix {

/**
    The message boxes, yes/no questions and name prompts of the editor's toolbar. A plug-in
    has no modal loop: each box shows at once and its answer arrives later, on the message
    thread, in the callback given.

    The object owns the boxes it shows. When it goes (the editor's window closes), the boxes
    still open close with it and their answers never arrive, so an answer never reaches an
    editor that is gone. Message thread only.
*/
class AsyncBoxes
{
public:
    /** The prompt's answer: accepted (its first button or Return) and the field's text,
        also when it was cancelled. */
    using TextAnswer = std::function<void (bool accepted, const juce::String& text)>;

    AsyncBoxes();
    ~AsyncBoxes();

    AsyncBoxes (const AsyncBoxes&) = delete;
    AsyncBoxes& operator= (const AsyncBoxes&) = delete;

    /** A box with one button, "OK". */
    void showMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message);

    /** A question with the buttons "Yes" (Return) and "No" (Escape); onYes runs only when
        the answer is "Yes". */
    void askYesNo (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                   std::function<void()> onYes);

    /** A question with one text field (named fieldName, labelled label, holding text) and
        two buttons: accept (Return) and cancel (Escape). The box stays above other
        windows. */
    void askText (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                  const juce::String& fieldName, const juce::String& label, const juce::String& text,
                  const juce::String& acceptButton, const juce::String& cancelButton, TextAnswer answer);

    /** The boxes shown and not yet answered. */
    int getOpenCount() const noexcept { return (int) boxes.size(); }

private:
    /** Shows box and hands its result (the button's return value) to done, unless this
        object has gone by then. */
    void show (std::unique_ptr<juce::AlertWindow> box, std::function<void (juce::AlertWindow&, int)> done);

    std::vector<juce::Component::SafePointer<juce::AlertWindow>> boxes;
    /** Lets an answer see whether this object still exists. */
    std::shared_ptr<AsyncBoxes*> self;
};

} // namespace vornix
