/*
 * Converts key presses between JUCE's form and the VST key record, in both directions. Two tables
 * of pairs drive both functions, so a row added to either works both ways. Each direction looks
 * for a virtual key first and then falls back to printable ASCII, 32 to 126, and modifiers are
 * translated bit by bit. No state is kept between calls.
 */
#include "KeyTranslation.h"

namespace vstgui_detail {

namespace {

struct VirtualKey
{
    int juceCode;
    unsigned char virt;
};

/** The keys without a character that both sides name. */
const VirtualKey virtualKeys[] = {
    { juce::KeyPress::backspaceKey, VKEY_BACK },   { juce::KeyPress::tabKey, VKEY_TAB },
    { juce::KeyPress::returnKey, VKEY_RETURN },    { juce::KeyPress::escapeKey, VKEY_ESCAPE },
    { juce::KeyPress::spaceKey, VKEY_SPACE },      { juce::KeyPress::pageDownKey, VKEY_NEXT },
    { juce::KeyPress::endKey, VKEY_END },          { juce::KeyPress::homeKey, VKEY_HOME },
    { juce::KeyPress::leftKey, VKEY_LEFT },        { juce::KeyPress::upKey, VKEY_UP },
    { juce::KeyPress::rightKey, VKEY_RIGHT },      { juce::KeyPress::downKey, VKEY_DOWN },
    { juce::KeyPress::pageUpKey, VKEY_PAGEUP },    { juce::KeyPress::insertKey, VKEY_INSERT },
    { juce::KeyPress::deleteKey, VKEY_DELETE },    { juce::KeyPress::F1Key, VKEY_F1 },
    { juce::KeyPress::F2Key, VKEY_F2 },            { juce::KeyPress::F3Key, VKEY_F3 },
    { juce::KeyPress::F4Key, VKEY_F4 },            { juce::KeyPress::F5Key, VKEY_F5 },
    { juce::KeyPress::F6Key, VKEY_F6 },            { juce::KeyPress::F7Key, VKEY_F7 },
    { juce::KeyPress::F8Key, VKEY_F8 },            { juce::KeyPress::F9Key, VKEY_F9 },
    { juce::KeyPress::F10Key, VKEY_F10 },          { juce::KeyPress::F11Key, VKEY_F11 },
    { juce::KeyPress::F12Key, VKEY_F12 },
};

/** The modifier bits of both sides, pair by pair. */
struct ModifierBit
{
    int juceFlag;
    unsigned char vstBit;
};

const ModifierBit modifierBits[] = {
    { juce::ModifierKeys::shiftModifier, MODIFIER_SHIFT },
    { juce::ModifierKeys::altModifier, MODIFIER_ALTERNATE },
    { juce::ModifierKeys::ctrlModifier, MODIFIER_CONTROL },
};

} // namespace

VstKeyCode toVstKey (const juce::KeyPress& key)
{
    // The tests and the OR below rely on virt, character and modifier starting at zero.
    VstKeyCode code;
    const int juceCode = key.getKeyCode();
    for (const VirtualKey& v : virtualKeys)
        if (v.juceCode == juceCode)
            code.virt = v.virt;
    // Space is the one table key that also gets a character: virt is VKEY_SPACE and character is
    // 32.
    if (code.virt == 0 || code.virt == VKEY_SPACE)
    {
        // Letters come as capitals whatever the modifiers; the record has the typed case.
        int character = juceCode;
        // Without Shift, 'A' (65) becomes 'a' (97); with Shift it stays 65. Digits and punctuation
        // pass unchanged.
        if (character >= 'A' && character <= 'Z' && ! key.getModifiers().isShiftDown())
            character += 'a' - 'A';
        // A code outside this range that matched no table row leaves a record with modifiers
        // alone.
        if (character >= 32 && character < 127)
            code.character = character;
    }
    for (const ModifierBit& m : modifierBits)
        if (key.getModifiers().testFlags (m.juceFlag))
            code.modifier |= m.vstBit;
    return code;
}

juce::KeyPress toJuceKey (const VstKeyCode& key)
{
    int modifiers = 0;
    for (const ModifierBit& m : modifierBits)
        if ((key.modifier & m.vstBit) != 0)
            modifiers |= m.juceFlag;
    // The numeric keypad's Enter is Return to a text field.
    const unsigned char virt = key.virt == VKEY_ENTER ? (unsigned char) VKEY_RETURN : key.virt;
    // Space carries a text character so that a text field can insert it; the other virtual keys
    // carry 0. A virtual key without a row here falls through to the record's character.
    for (const VirtualKey& v : virtualKeys)
        if (v.virt != 0 && v.virt == virt)
            return juce::KeyPress (v.juceCode, modifiers, v.juceCode == juce::KeyPress::spaceKey ? ' ' : 0);
    if (key.character < 32 || key.character >= 127)
        return {};
    // JUCE names a letter key by its capital, whatever was typed.
    const auto character = (juce::juce_wchar) key.character;
    // For 'a' (97) the key code is 65 while the text character stays 97, so the typed case
    // survives.
    const int code = character >= 'a' && character <= 'z' ? character - ('a' - 'A') : character;
    return juce::KeyPress (code, modifiers, character);
}

} // namespace vstgui_detail
