#pragma once

#include "GuiInterface.h"

namespace vornix {

class KeybNoteListener;
class VornakPresetModifListener;

/**
    The instrument's GUI interface: its descriptor tables (the rows of the resources'
    Descriptors.tsv, with bitmaps from the bitmap cache), the preset-modified notice after
    a change of the instrument's own parameters, and the keyboard's lights.

    User-interface thread only, as its base: the notes the audio thread plays reach keyDown
    and keyUp through the editor's ThreadDoor, at its idle.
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
    /** The broadcast, then the preset-modified notice for the changes that mark an edit
        (param::marksEdit). */
    void parameterChanged (int index, float value) override;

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
