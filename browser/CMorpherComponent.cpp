/*
 * Lays out four snapshot slots round a square pad and hands presses and drags on it to the
 * inherited morph gesture. setSnapshot fills a slot's entry, program, name and button together,
 * and the gesture then mixes from the same sources, positions and sourceBlocks arrays. A corner
 * button loads nothing here: it sends its slot's command to the action listeners.
 */
#include "CMorpherComponent.h"

#include "BrowserCommands.h"
#include "BrowserPictures.h"
#include "PresetMapEntry.h"
#include "SoundMapSupport.h"

#include <cstring>

namespace vornix {

namespace {

/** Where each snapshot slot (North, East, South, West) stands on the pad. */
struct SlotPlace
{
    juce::Point<float> source;
    juce::Rectangle<int> label;
    juce::Rectangle<int> button;
    juce::Rectangle<int> caption;
};

// Pixels on the 512 pad. Each source lies 32 from its edge and 224 from the centre, so a press at
// (256, 256) with all four present gives each the weight 1/224 and mixes them equally.
const SlotPlace slotPlaces[CMorpherUtil::sourceCount] = {
    { { 256.0f, 32.0f }, { 272, 72, 104, 16 }, { 240, 33, 32, 32 }, { 295, 55, 57, 14 } },     // North, memory 2
    { { 480.0f, 256.0f }, { 360, 296, 104, 16 }, { 447, 240, 32, 32 }, { 403, 276, 57, 14 } }, // East, memory 4
    { { 256.0f, 480.0f }, { 128, 440, 104, 16 }, { 240, 447, 32, 32 }, { 151, 424, 57, 14 } }, // South, memory 3
    { { 32.0f, 256.0f }, { 40, 224, 104, 16 }, { 34, 240, 32, 32 }, { 59, 204, 57, 14 } },     // West, memory 1
};

constexpr juce::uint32 textColour = 0xffdce0df;
constexpr float textSize = 15.0f;

} // namespace

CMorpherComponent::CMorpherComponent (ISoundMapSupport* s) : support (s)
{
    for (int slot = 0; slot < sourceCount; ++slot)
    {
        auto& label = labels[(size_t) slot];
        label = std::make_unique<juce::Label> (juce::String(), "<no preset loaded>");
        label->setFont (juce::Font (textSize, juce::Font::plain));
        label->setJustificationType (juce::Justification::centredLeft);
        label->setEditable (false, false, false);
        label->setColour (juce::Label::textColourId, juce::Colour (textColour));
        label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
        // A press on a name mixes as a press beside it does.
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    for (int slot = 0; slot < sourceCount; ++slot)
    {
        auto& button = cornerButtons[(size_t) slot];
        button = std::make_unique<PresetMapButton> (nullptr, 0);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    background = getBrowserPicture ("browser-morph-pad");

    for (int slot = 0; slot < sourceCount; ++slot)
        positions[slot] = slotPlaces[slot].source;

    // Comes after the labels and buttons, so that the arrows overlay is added as the last child
    // and drawn in front of them. It clears the sources but leaves positions alone, which is why
    // these can be filled beforehand.
    init (this, support);

    // No slot holds an entry yet; setSnapshot shows the button once there is something to recall.
    for (auto& button : cornerButtons)
        button->setVisible (false);

    // The change of size calls resized, which dereferences every label and button, so all of them
    // must exist by now.
    setSize (padSize, padSize);
}

CMorpherComponent::~CMorpherComponent() = default;

// Keeps the pointer and not a copy of the entry, so the entry must stay alive while the slot
// refers to it. A slot already filled is overwritten; a null entry or a slot outside 0 to 3
// changes nothing.
void CMorpherComponent::setSnapshot (const PresetMapEntry* entry, int slot)
{
    if (entry == nullptr || slot < 0 || slot >= sourceCount)
        return;

    sources[slot] = entry;
    // The length is bounded by the field's size, so a name that fills it without a closing zero is
    // read no further.
    labels[(size_t) slot]->setText (juce::String::fromUTF8 (entry->name, (int) strnlen (entry->name, PresetMapEntry::textSize)),
                                    juce::sendNotificationAsync);

    auto& button = *cornerButtons[(size_t) slot];
    button.setFallbackType (entry->type);
    button.repaint();
    button.setVisible (true);

    // The program comes from the instrument and not from the entry, so the preset must already be
    // loaded there.
    if (support != nullptr)
        support->getCurrentProgram (sourceBlocks[slot]);
}

void CMorpherComponent::buttonClicked (juce::Button* button)
{
    for (int slot = 0; slot < sourceCount; ++slot)
        if (button == cornerButtons[(size_t) slot].get())
            sendActionMessage (browserCommands::snapshotCommands[slot]);
}

void CMorpherComponent::mouseDown (const juce::MouseEvent& event)
{
    startMorph (event);
}

void CMorpherComponent::mouseDrag (const juce::MouseEvent& event)
{
    dragMorph (event);
}

void CMorpherComponent::mouseUp (const juce::MouseEvent&)
{
    // endMorph turns the finished line on, and the repaint makes it appear.
    endMorph();
    repaint();
}

void CMorpherComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);

    if (background.isValid())
        g.drawImage (background, 0, 0, padSize, padSize, 0, 0, background.getWidth(), background.getHeight());

    g.setColour (juce::Colour (textColour));
    g.setFont (textSize);

    for (int slot = 0; slot < sourceCount; ++slot)
        g.drawText ("Snap #" + juce::String (browserCommands::slotMemories[slot]), slotPlaces[slot].caption,
                    juce::Justification::centred, true);

    // Drawn last, so that the line lies over the background and the captions.
    paintMorphLine (g);
}

void CMorpherComponent::resized()
{
    for (int slot = 0; slot < sourceCount; ++slot)
    {
        labels[(size_t) slot]->setBounds (slotPlaces[slot].label);
        cornerButtons[(size_t) slot]->setBounds (slotPlaces[slot].button);
    }
}

} // namespace vornix
