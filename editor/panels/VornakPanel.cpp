#include "VornakPanel.h"

#include "BitmapCache.h"
#include "EditorParameters.h"
#include "PanelLayout.h"
#include "Preferences.h"
#include "VornakGuiInterface.h"
#include "VornakKeyboardPanel.h"
#include "VornakSequencerPanel.h"
#include "VornakSynthPanel.h"

namespace vornix {

namespace {

/** The parameters the panel listens to: the skin, the cables' animation and the toolbar's
    view buttons (which the editor itself acts on). */
constexpr int kReceivedParameters[] = {
    editorParam::kSkin,     editorParam::kCableAnimation, editorParam::kShowTop,         editorParam::kShowBottom,
    editorParam::kShowAll,  editorParam::kDecreaseHeight, editorParam::kIncreaseHeight,
};

constexpr long kFirstSkinPicture = 1000;
constexpr long kSkinPictureStep = 100;

bool isSkin (int n) noexcept
{
    return n >= 0 && n < VornakPanel::skinCount;
}

/** The pointer pushes the cables aside while the animation parameter is 0.5 or less. */
bool animatesCables (float value) noexcept
{
    return value <= 0.5f;
}

} // namespace

VornakPanel::VornakPanel (InstrumentInterface* instrumentInterface, VornakGuiInterface* guiInterface, Preferences& settings)
    : ACablePanel (instrumentInterface, guiInterface), preferences (settings)
{
    // Top to bottom, which is also the drawing order.
    auto* synth = new VornakSynthPanel (instrumentInterface, guiInterface);
    synth->setBounds (0, resources::panelTop (resources::Panel::synth), panelWidth, VornakSynthPanel::panelHeight);
    addChild (synth);
    auto* sequencer = new VornakSequencerPanel (instrumentInterface, guiInterface);
    sequencer->setBounds (0, resources::panelTop (resources::Panel::sequencer), panelWidth, VornakSequencerPanel::panelHeight);
    addChild (sequencer);
    // The keyboard panel is the lowest: it fills the instrument panel below its top.
    const int keyboardTop = resources::panelTop (resources::Panel::keyboard);
    auto* keyboard = new VornakKeyboardPanel (instrumentInterface, guiInterface);
    keyboard->setBounds (0, keyboardTop, panelWidth, panelHeight - keyboardTop);
    addChild (keyboard);
    if (gui != nullptr)
        for (int index : kReceivedParameters)
            gui->addReceptor (index, this);
    setBounds (0, 0, panelWidth, panelHeight);
}

VornakPanel::~VornakPanel()
{
    if (gui != nullptr)
        for (int index : kReceivedParameters)
            gui->removeReceptor (index, this);
    deleteAllChildren();
}

void VornakPanel::loadSkin()
{
    setSkin (preferences.getCheckedIntValue (preferenceKeys::skin));
}

void VornakPanel::setSkin (int n)
{
    skin = isSkin (n) ? n : 0;
    background = getCachedBitmap (kFirstSkinPicture + kSkinPictureStep * skin);
    for (AComponent* child : getChildren())
        child->invalidate();
    invalidate();
    preferences.setIntValue (preferenceKeys::skin.name, skin);
}

void VornakPanel::parameterChanged (int index, float value)
{
    // The view buttons are the editor's.
    if (index == editorParam::kSkin)
        setSkin (value >= 0.0f && value < (float) skinCount ? (int) value : 0);
    else if (index == editorParam::kCableAnimation)
        setCableAnimation (animatesCables (value));
}

void VornakPanel::drawBackground (CDrawContext* context, const CRect& rect, CPoint offset, int alpha)
{
    if (background == nullptr)
        return;
    const CPoint source (x + offset.h, y + offset.v + toolbarHeight);
    if (alpha >= 255)
        background->draw (context, rect, source);
    else
        background->drawAlphaBlend (context, rect, source, (unsigned char) alpha);
}

} // namespace vornix
