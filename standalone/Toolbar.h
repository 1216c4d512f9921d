#pragma once

#include "CommandEvent.h"
#include "ListenerFramework.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace standalone {

class Application;
class CpuMeter;
class ToolbarButton;

/**
    The strip above the plug-in's editor: a "Settings" button on the left, a "Panic" button
    and the CPU meter on the right. It does not act itself: clicks become command events for
    its listeners (the application).

    Between the items on the left and the panic button it shows a short message when the
    application has something to say (for instance that no audio output is open).

    A product adds its own items (addCustomItems), its stored settings (restoreSettings,
    storeSettings) and its button colour (getButtonColour). Message thread only.
*/
class Toolbar : public juce::Component,
                public utilities::listener::Subject<CommandEvent>,
                public juce::Button::Listener,
                public juce::ComboBox::Listener
{
public:
    static constexpr int height = 24;

    /** The application (not owned) may be null. */
    explicit Toolbar (Application* application);
    ~Toolbar() override;

    /** Creates the buttons, the meter, the message and the background, then the product's items. */
    void initialise();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Adds the product's own items to the parent; none here. */
    virtual void addCustomItems (juce::Component* parent);

    /** Reads the product's stored settings and applies them; none here. */
    virtual void restoreSettings();

    /** Stores the product's settings in the application's settings, for its next save;
        none here. The application asks before the save that a quit makes while the window
        still shows. */
    virtual void storeSettings();

    /** The colour of a button while it is held down. */
    virtual juce::Colour getButtonColour() const;

    /** "Settings" sends the command to open the settings dialog, "Panic" the panic command. */
    void buttonClicked (juce::Button* button) override;

    void comboBoxChanged (juce::ComboBox*) override {}

    /** Shows the message (one line); an empty text shows none. */
    void setStatusMessage (const juce::String& message);
    juce::String getStatusMessage() const;

    ToolbarButton* getSettingsButton() const noexcept   { return settingsButton.get(); }
    ToolbarButton* getPanicButton() const noexcept      { return panicButton.get(); }
    /** Null before initialise. */
    CpuMeter* getCpuMeter() const noexcept              { return cpuMeter.get(); }
    /** Null before initialise. */
    juce::Label* getStatusLabel() const noexcept        { return statusLabel.get(); }

protected:
    Application* getApplication() const noexcept        { return application; }

    /** Lays the message out from x to the panic button (resized does, from the settings
        button; a product with items of its own does again, from its last item). */
    void placeStatusMessage (int x);

private:
    std::unique_ptr<ToolbarButton> makeButton (const juce::String& name, const juce::String& tooltip);

    Application* application;
    std::unique_ptr<ToolbarButton> settingsButton;
    std::unique_ptr<ToolbarButton> panicButton;
    std::unique_ptr<CpuMeter> cpuMeter;
    std::unique_ptr<juce::Label> statusLabel;
    std::unique_ptr<juce::ColourGradient> background;

    JUCE_DECLARE_NON_COPYABLE (Toolbar)
};

} // namespace standalone
