/*
 * Builds reference pictures in the test's own process: one function opens the real editor without
 * a parent window and renders its frame, the other lays out a JUCE alert box and measures its
 * buttons.
 */
#include "ExpectedFrame.h"

#include "support/EditorInstance.h"

#include "CMapLookAndFeel.h"

#include <algorithm>

namespace vornix::test {

juce::Image expectedEditorFrame (bool onFirstPreset)
{
    // On the user's store the plug-in under test reads too: the toolbar shows its names.
    EditorInstance vornix ({}, {}, true);
    if (onFirstPreset)
        vornix.instrument->selectBankSubBankPreset (0, 0, 0);
    vornix.editor().open (nullptr);
    juce::Image image = renderFrame (*vornix.editor().getFrame());
    vornix.editor().close();
    return image;
}

ExpectedBox expectedBox (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                         const std::vector<juce::String>& buttons)
{
    CMapLookAndFeel look;
    // Set before the box exists, since an AlertWindow takes its fonts and layout from the look
    // while it is built.
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    ExpectedBox expected;
    {
        juce::AlertWindow box (title, message, icon);
        for (const auto& button : buttons)
            box.addButton (button, 1);
        expected.picture = box.createComponentSnapshot (box.getLocalBounds());
        // Starts at the full height, so a box without buttons counts wholly as picture above them.
        expected.buttonTop = box.getHeight();
        // Going by the given texts keeps the caller's order, whatever order the children have.
        for (const auto& text : buttons)
            for (auto* child : box.getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                {
                    expected.buttons.push_back (button->getBounds());
                    expected.buttonTop = std::min (expected.buttonTop, button->getY());
                }
    }
    // The inner scope has already destroyed the box; the default must let go of look before this
    // local dies.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return expected;
}

} // namespace vornix::test
