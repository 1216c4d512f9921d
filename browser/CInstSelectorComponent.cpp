/*
 * Keeps a bit mask of the shown sound types and a column of toggles that mirrors it. A click
 * arrives in buttonClicked, which either sets the whole mask for the all and none buttons or hands
 * the toggle's new state to toggleType. Each path updates the mask first and then sends a change
 * message, so a listener that reads the mask sees the new value. Toggles set from code send no
 * notification, which keeps them from coming back as clicks.
 */
#include "CInstSelectorComponent.h"

#include "BrowserPictures.h"

namespace vornix {

namespace {

// The row's position in the table is the type's number, and so also its bit in the mask and its
// place in the column.
struct TypeButtonText
{
    const char* text;
    const char* tooltip;
};

/** The filter's words for each sound type; the list's are the shorter type names. */
constexpr TypeButtonText typeButtonTexts[CInstSelectorComponent::typeCount] = {
    { "Other", "Hide/Show Other Presets" },
    { "Pad", "Hide/Show Pad Presets" },
    { "Bass", "Hide/Show Bass Presets" },
    { "Lead", "Hide/Show Lead Presets" },
    { "EFX", "Hide/Show EFX Presets" },
    { "FM", "Hide/Show FM Presets" },
    { "Brass", "Hide/Show Brass Presets" },
    { "Percussive", "Hide/Show Percussive Presets" },
    { "Sequence", "Hide/Show Sequence/Arp Presets" },
    { "Strings", "Hide/Show Strings Presets" },
    { "Guitar", "Hide/Show Guitar Presets" },
    { "Keyboard", "Hide/Show Keyboard Presets" },
};

constexpr juce::uint32 ground = 0xff292b2a;
constexpr juce::uint32 text = 0xffdce0df;
constexpr int rowHeight = 24;

} // namespace

CInstSelectorComponent::CInstSelectorComponent()
{
    allButton.setTooltip ("Select all instrument types");
    setBrowserButtonPictures (allButton, "browser-all", "browser-all-pressed", ButtonHover::plain);
    addAndMakeVisible (allButton);
    allButton.addListener (this);

    noneButton.setTooltip ("Unselect all instrument types");
    setBrowserButtonPictures (noneButton, "browser-none", "browser-none-pressed", ButtonHover::plain);
    addAndMakeVisible (noneButton);
    noneButton.addListener (this);

    for (int t = 0; t < typeCount; ++t)
    {
        auto& button = typeButtons[(size_t) t];
        button = std::make_unique<juce::ToggleButton> (typeButtonTexts[t].text);
        button->setTooltip (typeButtonTexts[t].tooltip);

        // In JUCE an order of 0 means that none is set, so the first toggle keeps the default and
        // types 1 to 11 get orders 1 to 11.
        if (t > 0)
            button->setExplicitFocusOrder (t);

        button->addListener (this);
        // The toggle starts on to match the mask, which starts with all types. The listener is
        // already attached, so a notification here would reach toggleType during construction.
        button->setToggleState (true, juce::dontSendNotification);
        button->setColour (juce::ToggleButton::textColourId, juce::Colour (text));
        addAndMakeVisible (*button);

        // The symbol stands on its toggle's right end: a click on it is the toggle's.
        typeIcons[(size_t) t] = std::make_unique<PresetMapButton> (nullptr, t);
        typeIcons[(size_t) t]->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*typeIcons[(size_t) t]);
    }

    setSize (600, 400);
}

CInstSelectorComponent::~CInstSelectorComponent() = default;

void CInstSelectorComponent::setTypeToggles (int mask)
{
    for (int t = 0; t < typeCount; ++t)
        typeButtons[(size_t) t]->setToggleState (isPresetTypeShown (mask, t), juce::dontSendNotification);
}

void CInstSelectorComponent::toggleType (int type, bool on)
{
    if (type < 0 || type >= typeCount)
        return;

    if (juce::ModifierKeys::getCurrentModifiers().isShiftDown())
    {
        // The click may just have switched this toggle off; setting all toggles from the new mask
        // switches it back on and the others off. Type 2 gives mask 4.
        typeMask = 1 << type;
        setTypeToggles (typeMask);
    }
    else
    {
        // Only this type's bit changes: switching type 2 off in a full mask of 4095 leaves 4091.
        typeMask = on ? (typeMask | (1 << type)) : (typeMask & ~(1 << type));
    }

    sendChangeMessage();
}

void CInstSelectorComponent::buttonClicked (juce::Button* button)
{
    if (button == &noneButton)
    {
        typeMask = 0;
        setTypeToggles (typeMask);
        // The two buttons share one place and this one was added last, so it covers the all
        // button; hiding it uncovers that one. Clicks on single types leave this choice as it is.
        noneButton.setVisible (false);
        sendChangeMessage();
        return;
    }

    if (button == &allButton)
    {
        typeMask = allPresetTypes;
        setTypeToggles (typeMask);
        noneButton.setVisible (true);
        sendChangeMessage();
        return;
    }

    // JUCE flips a toggle before it tells its listeners, so the state read here is the new one.
    for (int t = 0; t < typeCount; ++t)
        if (button == typeButtons[(size_t) t].get())
            toggleType (t, button->getToggleState());
}

void CInstSelectorComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (ground));
}

void CInstSelectorComponent::resized()
{
    // The twelve rows end at y = 8 + 12 * 24 = 296, which leaves 11 pixels above these buttons.
    allButton.setBounds (42, 307, 38, 23);
    noneButton.setBounds (42, 307, 38, 23);

    for (int t = 0; t < typeCount; ++t)
    {
        // The toggle spans x 8 to 120 and the symbol 107 to 119, so the symbol lies wholly inside
        // it, 6 pixels below the row's top.
        typeButtons[(size_t) t]->setBounds (8, 8 + rowHeight * t, 112, rowHeight);
        typeIcons[(size_t) t]->setBounds (107, 14 + rowHeight * t, 12, 12);
    }
}

} // namespace vornix
