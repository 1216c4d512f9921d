#pragma once

#include "GuiInterface.h"

namespace vornix {

class KeybNoteListener;
class VornakPresetModifListener;

/**
    The instrument's GUI interface: its descriptor tables (the rows of the resources'
    Descriptors.tsv, with bitmaps from the bitmap cache), the preset-modified notice after
    a change of the instrument's own parameters, and the keyboard's lights.

    keyDown and keyUp may come from any thread (the audio thread plays MIDI notes): on
    another thread than the user-interface one they are recorded and reach the keyboard at
    the next idle, as parameter changes do.
*/
class VornakGuiInterface : public GuiInterface
{
public:
    using GuiInterface::GuiInterface;

    /** The toolbar; null for none. */
    void setPresetModifiedListener (VornakPresetModifListener* listener) noexcept { presetListener = listener; }
    /** The on-screen keyboard; null for none. */
    void setKeyboardListener (KeybNoteListener* listener) noexcept { keyboardListener = listener; }
    KeybNoteListener* getKeyboardListener() const noexcept { return keyboardListener; }

    void keyDown (int note);
    void keyUp (int note);
    /** A preset was loaded or stored: the toolbar hears presetReloaded. */
    void notifyPresetReloaded();

protected:
    /** The broadcast, then the preset-modified notice for indexes 0..264 but pitch bend. */
    void parameterChanged (int index, float value) override;
    void keyChanged (int note, bool lit) override;

    void fillSliderDescriptors() override;
    void fillKnobDescriptors() override;
    void fillSwitchDescriptors() override;
    void fillJackDescriptors() override;
    void fillButtonDescriptors() override;

private:
    VornakPresetModifListener* presetListener = nullptr;
    KeybNoteListener* keyboardListener = nullptr;
};

} // namespace vornix
