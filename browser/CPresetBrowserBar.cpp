/*
 * Turns clicks on the strip's buttons into command texts and sends them to its action listeners;
 * it keeps no history or snapshots itself. The owner answers through setButtonEnabled,
 * showSnapshotButton and setPresetName, so the strip shows only what it has been told. Memories
 * are numbered from 1 in the order they stand, while commands are indexed by slot, and
 * slotMemories and slotOfMemory convert between the two. Each memory has a save and a load button
 * in the same place.
 */
#include "CPresetBrowserBar.h"

#include "BrowserCommands.h"
#include "BrowserPictures.h"

namespace vornix {

namespace {

namespace commands = browserCommands;

constexpr int buttonWidth = 38;
constexpr int buttonHeight = 23;
constexpr int buttonTop = 5;
/** Memory m's buttons stand at memoryLeft + memoryStep (m - 1). */
constexpr int memoryLeft = 262;
// One less than the button width, so neighbours share a pixel column: the memories start at 262,
// 299, 336 and 373.
constexpr int memoryStep = 37;
// Fills the strip beneath the picture, and is all that shows when the picture could not be had.
constexpr juce::uint32 ground = 0xff8c8c8c;
constexpr juce::uint32 nameColour = 0xff00ff00;

const char* const savePictures[CPresetBrowserBar::memoryCount] = { "browser-save-1", "browser-save-2", "browser-save-3", "browser-save-4" };
const char* const savePressedPictures[CPresetBrowserBar::memoryCount] = { "browser-save-1-pressed", "browser-save-2-pressed",
                                                                          "browser-save-3-pressed", "browser-save-4-pressed" };
// There is no pressed set for these: the load buttons borrow savePressedPictures.
const char* const loadPictures[CPresetBrowserBar::memoryCount] = { "browser-load-1", "browser-load-2", "browser-load-3", "browser-load-4" };

/** The slot of a memory command ("FN" and so on), or -1. */
int slotOfCommand (const juce::String& command)
{
    for (int slot = 0; slot < commands::snapshotSlotCount; ++slot)
        if (command == commands::snapshotCommands[slot])
            return slot;

    return -1;
}

} // namespace

CPresetBrowserBar::CPresetBrowserBar()
{
    // Shared by all buttons; the listener it adds is what brings their clicks to buttonClicked.
    auto setUp = [this] (juce::ImageButton& button, const juce::String& tooltip, const char* normal, const char* pressed,
                         bool keepProportions = true)
    {
        button.setTooltip (tooltip);
        setBrowserButtonPictures (button, normal, pressed, ButtonHover::tinted, keepProportions);
        button.addListener (this);
        addAndMakeVisible (button);
    };

    for (int m = 1; m <= memoryCount; ++m)
    {
        auto& save = saveButtons[(size_t) m - 1];
        save = std::make_unique<juce::ImageButton> ("new button");
        setUp (*save, ("Save current preset to snapshot memory #" + juce::String (m)),
               savePictures[m - 1], savePressedPictures[m - 1]);
    }

    // Made after the save buttons so that they lie in front: once visible, a load button covers
    // the save button of its memory and takes its clicks.
    for (int m = 1; m <= memoryCount; ++m)
    {
        auto& load = loadButtons[(size_t) m - 1];
        load = std::make_unique<juce::ImageButton> ("new button");
        setUp (*load, ("Load preset from snapshot memory #" + juce::String (m) + " (press \"Shift\" key to save)"),
               loadPictures[m - 1], savePressedPictures[m - 1]);
        // Hidden until showSnapshotButton reports that the memory is filled.
        load->setVisible (false);
    }

    setUp (previous, "Load previous preset from navigation history", "browser-previous", "browser-previous-pressed");
    // The history starts empty, so both arrows stay disabled until the owner enables them.
    previous.setEnabled (false);
    setUp (next, "Load next preset in navigation history", "browser-next", "browser-next-pressed");
    next.setEnabled (false);

    nameField.setTooltip ("Current preset name");
    nameField.setMultiLine (false);
    nameField.setReturnKeyStartsNewLine (false);
    nameField.setReadOnly (true);
    nameField.setScrollbarsShown (false);
    nameField.setCaretVisible (false);
    nameField.setPopupMenuEnabled (false);
    nameField.setColour (juce::TextEditor::textColourId, juce::Colour (nameColour));
    // An alpha of zero lets the bar's picture show through the field.
    nameField.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ffffff));
    nameField.setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00000000));
    // Stands until the first setPresetName. The false here and there keeps the field from
    // reporting a text change.
    nameField.setText ("<preset>", false);
    addAndMakeVisible (nameField);

    setUp (showMap, "Show presets using a map", "browser-show-map", "browser-show-map-pressed");
    setUp (showList, "Show presets using a traditional list", "browser-show-list", "browser-show-list-pressed", false);
    setUp (showMorpher, "Show preset morpher view", "browser-show-morpher", "browser-show-morpher-pressed");

    background = getBrowserPicture ("browser-bar");
    setSize (640, 30);
}

CPresetBrowserBar::~CPresetBrowserBar() = default;

// For a memory command this finds the save button, so setButtonEnabled leaves the load button as
// it is.
juce::ImageButton* CPresetBrowserBar::findButton (const juce::String& command) noexcept
{
    if (command == commands::back)        return &previous;
    if (command == commands::forward)     return &next;
    if (command == commands::showMap)     return &showMap;
    if (command == commands::showList)    return &showList;
    if (command == commands::showMorpher) return &showMorpher;

    const int slot = slotOfCommand (command);
    // slotMemories holds memory numbers from 1, hence the 1 taken off for the array index.
    return slot >= 0 ? saveButtons[(size_t) commands::slotMemories[slot] - 1].get() : nullptr;
}

void CPresetBrowserBar::setButtonEnabled (const juce::String& command, bool enabled)
{
    if (auto* button = findButton (command))
        button->setEnabled (enabled);
}

void CPresetBrowserBar::showSnapshotButton (const juce::String& command, bool shown)
{
    const int slot = slotOfCommand (command);

    if (slot >= 0)
        loadButtons[(size_t) commands::slotMemories[slot] - 1]->setVisible (shown);
}

void CPresetBrowserBar::setPresetName (const juce::String& name)
{
    nameField.setText (name, false);
}

// Save and load buttons of a memory send the same command, and only Shift makes the difference. A
// plain click on a save button still stores, because the browser answers a recall of an empty slot
// by storing the current preset.
juce::String CPresetBrowserBar::getCommand (const juce::Button* button, bool shift) const
{
    if (button == &previous)    return commands::back;
    if (button == &next)        return commands::forward;
    if (button == &showMap)     return commands::showMap;
    if (button == &showList)    return commands::showList;
    if (button == &showMorpher) return commands::showMorpher;

    for (int m = 1; m <= memoryCount; ++m)
    {
        if (button == saveButtons[(size_t) m - 1].get() || button == loadButtons[(size_t) m - 1].get())
        {
            // The command tables are in slot order, so the memory number has to be converted
            // before it can index them.
            const int slot = commands::slotOfMemory (m);
            return shift ? commands::storeCommands[slot] : commands::snapshotCommands[slot];
        }
    }

    return {};
}

void CPresetBrowserBar::buttonClicked (juce::Button* button)
{
    // Shift is read when the click is handled and not kept, so getCommand takes it as an argument
    // and depends on no keyboard state.
    const auto command = getCommand (button, juce::ModifierKeys::getCurrentModifiers().isShiftDown());

    if (command.isNotEmpty())
        sendActionMessage (command);
}

void CPresetBrowserBar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (ground));

    // Stretches the whole picture over 640 x 30, whatever its own size.
    if (background.isValid())
        g.drawImage (background, 0, 0, 640, 30, 0, 0, background.getWidth(), background.getHeight());
}

void CPresetBrowserBar::resized()
{
    previous.setBounds (7, buttonTop, buttonWidth, buttonHeight);
    next.setBounds (44, buttonTop, buttonWidth, buttonHeight);
    nameField.setBounds (87, 7, 137, 19);

    for (int m = 1; m <= memoryCount; ++m)
    {
        // Both buttons of a memory get the same rectangle, so showing the load button replaces the
        // save button without moving anything.
        const juce::Rectangle<int> place (memoryLeft + memoryStep * (m - 1), buttonTop, buttonWidth, buttonHeight);
        saveButtons[(size_t) m - 1]->setBounds (place);
        loadButtons[(size_t) m - 1]->setBounds (place);
    }

    showMap.setBounds (521, buttonTop, buttonWidth, buttonHeight);
    showList.setBounds (558, buttonTop, buttonWidth, buttonHeight);
    showMorpher.setBounds (595, buttonTop, buttonWidth, buttonHeight);
}

} // namespace vornix
