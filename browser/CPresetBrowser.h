#pragma once

#include "CInstSelectorComponent.h"
#include "CMapNavigator.h"
#include "CMorpherComponent.h"
#include "CPresetBrowserBar.h"
#include "CPresetListComponent.h"
#include "CPresetMapComponent.h"
#include "IPresetSelector.h"
#include "ObservableViewport.h"
#include "SliderExt.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>

namespace vornix {

class ISoundMapSupport;
struct PresetMapEntry;

/**
    The whole content of the preset browser's window: the map, the list and the morph pad in
    one 512 x 512 place (one at a time), the bar above them, and the map's overview, zoom and
    type filter beside them. Whatever the user chooses in any view becomes one preset load
    through the instrument, recorded in a back and forward history; four snapshots feed the
    morph pad.

    Every entry it points at belongs to the map's table, which is read once when the browser
    is made and never changes while it lives: a rebuild of the map closes the window, and
    with it the browser. Message thread only.
*/
class CPresetBrowser : public juce::Component,
                       public juce::ChangeListener,
                       public juce::ActionListener,
                       public IPresetSelector,
                       public juce::Slider::Listener,
                       public juce::Button::Listener
{
public:
    static constexpr int browserWidth = 641;
    static constexpr int browserHeight = 542;
    static constexpr int snapshotCount = 4;

    /** Reads the instrument's map (cache and background picture); support is not owned and
        must outlive the browser. */
    explicit CPresetBrowser (ISoundMapSupport* support);
    ~CPresetBrowser() override;

    /**
        Makes entry current everywhere (map, overview, list, bar) and has the editor show it;
        unless alreadyLoaded, the instrument loads it first. A call during a load is dropped.
    */
    virtual void loadPreset (const PresetMapEntry* entry, bool alreadyLoaded);

    /** The instrument has already loaded entry (a menu of the toolbar, a program change):
        records it in the history and shows it, without loading it again. */
    virtual void selectPreset (const PresetMapEntry& entry);

    /** The user chose entry in the list or on the map: records it in the history and loads it. */
    void selectPreset (const PresetMapEntry* entry) override;

    /** Has the instrument close this browser's window: the map's files were rebuilt. Nothing
        of the browser is touched after the call. */
    void mapDataChanged() override;

    /** Selects the map's (first) entry of preset id as already loaded; an id that is not on
        the map changes nothing. */
    void selectPresetById (int id);

    void actionListenerCallback (const juce::String& command) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider*) override {}
    void sliderDragEnded (juce::Slider*) override {}
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    void paint (juce::Graphics& g) override;
    void resized() override;

    const PresetMapEntry* getCurrentEntry() const noexcept { return currentEntry; }
    const juce::Array<const PresetMapEntry*>& getBackHistory() const noexcept { return backHistory; }
    const juce::Array<const PresetMapEntry*>& getForwardHistory() const noexcept { return forwardHistory; }
    const PresetMapEntry* getSnapshot (int slot) const noexcept { return snapshots[slot]; }
    /** How many snapshot slots hold an entry. */
    int countSnapshots() const noexcept;

    CPresetMapComponent& getMap() noexcept { return *map; }
    CPresetListComponent& getList() noexcept { return *list; }
    CMorpherComponent& getMorpher() noexcept { return *morpher; }
    juce::ObservableViewport& getViewport() noexcept { return *viewport; }
    CInstSelectorComponent& getTypeFilter() noexcept { return *typeFilter; }
    CMapNavigator& getNavigator() noexcept { return *navigator; }
    SliderExt& getZoomSlider() noexcept { return *zoomSlider; }
    CPresetBrowserBar& getBar() noexcept { return *bar; }
    /** Zoom out, zoom in, actual size, fit. */
    juce::ImageButton& getZoomButton (int i) noexcept { return *zoomButtons[(size_t) i]; }

private:
    /** Records the step to entry in the history and loads it (or only shows it). */
    void stepTo (const PresetMapEntry* entry, bool alreadyLoaded);
    void goBack();
    void goForward();
    void updateHistoryButtons();
    /** Recalls slot's snapshot, or takes the current preset into it while it is empty. */
    void recallSnapshot (int slot);
    void storeSnapshot (int slot);
    void showView (juce::Component& view);
    void zoomTo (double value);

    ISoundMapSupport* support;
    juce::Array<const PresetMapEntry*> backHistory;
    juce::Array<const PresetMapEntry*> forwardHistory;
    const PresetMapEntry* currentEntry = nullptr;
    const PresetMapEntry* snapshots[snapshotCount] {};
    /** Non-zero while a load runs, so that what the load itself stirs up (the click reports
        of dots whose highlight changes) starts no second one. */
    std::atomic<int> loading { 0 };

    std::unique_ptr<CPresetListComponent> list;
    std::unique_ptr<CMorpherComponent> morpher;
    std::unique_ptr<juce::ObservableViewport> viewport;
    /** The viewport's viewed component, which the viewport owns. */
    CPresetMapComponent* map = nullptr;
    std::unique_ptr<CInstSelectorComponent> typeFilter;
    std::unique_ptr<CMapNavigator> navigator;
    std::unique_ptr<SliderExt> zoomSlider;
    std::unique_ptr<CPresetBrowserBar> bar;
    std::array<std::unique_ptr<juce::ImageButton>, 4> zoomButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CPresetBrowser)
};

} // namespace vornix
