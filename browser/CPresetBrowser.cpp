/*
 * Ties the map, the list and the morph pad to one current preset. A choice in the list or on the
 * map enters through selectPreset, passes stepTo, which records the history, and ends in
 * loadPreset, which has the instrument load the entry and then shows it in the views. Commands
 * from the bar, the morph pad and the zoom buttons meet in actionListenerCallback, while the
 * slider and the type filter have callbacks of their own. History, snapshots and currentEntry hold
 * pointers into the map's table, so entries are compared by address.
 */
#include "CPresetBrowser.h"

#include "BrowserCommands.h"
#include "BrowserPictures.h"
#include "PresetMapEntry.h"
#include "SoundMapSupport.h"

#include <algorithm>
#include <cstring>

namespace vornix {

namespace {

namespace commands = browserCommands;

// The slider keeps its value within these two bounds, so zoomTo may be handed a value outside
// them.
constexpr double smallestZoom = 0.5;
constexpr double largestZoom = 5.0;
constexpr int viewSide = 512;
constexpr int barHeight = 30;
constexpr int sideLeft = 512;
constexpr int sideWidth = 128;

struct ZoomButton
{
    const char* command;
    const char* picture;
    const char* pressedPicture;
};

// The index here is also the index into zoomButtons: the constructor takes the pictures from it
// and buttonClicked the command, so a new row needs a larger array and a place in resized().
constexpr ZoomButton zoomButtonTable[] = {
    { commands::zoomOut, "browser-zoom-out", "browser-zoom-out-pressed" },
    { commands::zoomIn, "browser-zoom-in", "browser-zoom-in-pressed" },
    { commands::actualSize, "browser-actual-size", "browser-actual-size-pressed" },
    { commands::fit, "browser-fit", "browser-fit-pressed" },
};

/** Holds the loading flag for one load and gives it back on every way out. */
class ScopedLoad
{
public:
    // Only the change from 0 to 1 takes the flag. If the flag is already 1 the exchange fails,
    // flag stays null and the count is left as it was.
    explicit ScopedLoad (std::atomic<int>& f) noexcept
    {
        int idle = 0;
        flag = f.compare_exchange_strong (idle, 1, std::memory_order_acq_rel) ? &f : nullptr;
    }

    // Only the holder gives the flag back; a dropped load must not, or it would open the flag
    // while the outer load is still running.
    ~ScopedLoad()
    {
        if (flag != nullptr)
            flag->fetch_sub (1, std::memory_order_acq_rel);
    }

    // A copy would lower the flag a second time.
    ScopedLoad (const ScopedLoad&) = delete;
    ScopedLoad& operator= (const ScopedLoad&) = delete;

    /** False when another load held the flag: this one is dropped. */
    bool isHeld() const noexcept { return flag != nullptr; }

private:
    std::atomic<int>* flag;
};

// The name is a field of fixed size that may fill it without a closing zero, so strnlen stops at
// textSize.
juce::String nameOf (const PresetMapEntry& entry)
{
    return juce::String::fromUTF8 (entry.name, (int) strnlen (entry.name, PresetMapEntry::textSize));
}

} // namespace

CPresetBrowser::CPresetBrowser (ISoundMapSupport* s) : support (s)
{
    list = std::make_unique<CPresetListComponent>();
    addAndMakeVisible (*list);
    morpher = std::make_unique<CMorpherComponent> (s);
    addAndMakeVisible (*morpher);

    viewport = std::make_unique<juce::ObservableViewport>();
    addAndMakeVisible (*viewport);
    map = new CPresetMapComponent (s);
    viewport->setViewedComponent (map, true);

    typeFilter = std::make_unique<CInstSelectorComponent>();
    addAndMakeVisible (*typeFilter);
    navigator = std::make_unique<CMapNavigator>();
    addAndMakeVisible (*navigator);

    zoomSlider = std::make_unique<SliderExt>();
    zoomSlider->setTooltip ("Map Zoom Factor");
    // An interval of 0.0 lets the slider take any value in the range, not just fixed steps.
    zoomSlider->setRange (smallestZoom, largestZoom, 0.0);
    zoomSlider->setSliderStyle (juce::Slider::LinearHorizontal);
    zoomSlider->setTextBoxStyle (juce::Slider::TextBoxRight, true, 32, 20);
    zoomSlider->setColour (juce::Slider::backgroundColourId, juce::Colour (0xff292b2a));
    zoomSlider->setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdce0df));
    zoomSlider->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff292b2a));
    zoomSlider->addListener (this);
    addAndMakeVisible (*zoomSlider);

    bar = std::make_unique<CPresetBrowserBar>();
    addAndMakeVisible (*bar);

    for (size_t i = 0; i < zoomButtons.size(); ++i)
    {
        auto& button = zoomButtons[i];
        button = std::make_unique<juce::ImageButton> ("new button");
        setBrowserButtonPictures (*button, zoomButtonTable[i].picture, zoomButtonTable[i].pressedPicture, ButtonHover::tinted);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    navigator->setViewport (viewport.get());
    typeFilter->addChangeListener (this);
    bar->addActionListener (this);
    morpher->addActionListener (this);

    map->setPresetSelector (this);
    // The list gets the address of the slots, not their contents, so a snapshot stored later shows
    // up at its next repaint.
    list->setSnapshotSlots (&snapshots);
    list->setEntryTable (&map->getTable());
    list->setPresetSelector (this);

    // Sent asynchronously, so sliderValueChanged sets the map's first zoom from the message loop,
    // after this constructor has finished.
    zoomSlider->setValue (1.0, juce::sendNotificationAsync);

    // addAndMakeVisible has left all three views visible in the same place; from here on only the
    // map shows.
    viewport->setVisible (true);
    list->setVisible (false);
    morpher->setVisible (false);

    // Must come after every child is made: setSize calls resized(), which uses them all without a
    // null check.
    setSize (browserWidth, browserHeight);
}

CPresetBrowser::~CPresetBrowser()
{
    // The overview leaves the viewport before it goes; the map goes with the viewport and
    // stops a rebuild that is still running.
    navigator.reset();
    // The list holds a pointer to the map's table, so it goes before the viewport, which deletes
    // the map.
    list.reset();
    morpher.reset();
    viewport.reset();
    map = nullptr;
    typeFilter.reset();
    zoomSlider.reset();
    bar.reset();

    for (auto& button : zoomButtons)
        button.reset();
}

// Counts filled slots, not different presets: one entry stored in two slots counts as two.
int CPresetBrowser::countSnapshots() const noexcept
{
    return (int) std::count_if (std::begin (snapshots), std::end (snapshots), [] (auto* s) { return s != nullptr; });
}

void CPresetBrowser::selectPresetById (int id)
{
    if (const auto* entry = map->getTable().findEntry (id))
        selectPreset (*entry);
}

void CPresetBrowser::selectPreset (const PresetMapEntry& entry)
{
    stepTo (&entry, true);
}

void CPresetBrowser::selectPreset (const PresetMapEntry* entry)
{
    stepTo (entry, false);
}

// Choosing the current entry again returns early, so the history gets no repeated step and nothing
// is reloaded.
void CPresetBrowser::stepTo (const PresetMapEntry* entry, bool alreadyLoaded)
{
    // What a load stirs up (the click reports of dots whose highlight it changes) is not
    // the user's choice.
    if (entry == nullptr || loading.load (std::memory_order_acquire) != 0 || entry == currentEntry)
        return;

    if (currentEntry != nullptr)
        backHistory.add (currentEntry);

    // A new choice ends the forward branch. After A, B, C the back history is A, B; going back
    // shows B with C ahead; choosing D then gives A, B behind and nothing ahead.
    forwardHistory.clear();
    updateHistoryButtons();
    loadPreset (entry, alreadyLoaded);
}

void CPresetBrowser::loadPreset (const PresetMapEntry* entry, bool alreadyLoaded)
{
    // Held until the function returns, so a selectPreset call made by any of the steps below finds
    // the flag set and is dropped in stepTo.
    const ScopedLoad load (loading);

    if (! load.isHeld() || entry == nullptr)
        return;

    // The instrument loads before refreshEditor is called, so the editor is refreshed with the new
    // preset in place. The refresh is also needed when the instrument had loaded it already.
    if (! alreadyLoaded && support != nullptr)
        support->selectPresetById (entry->id);

    currentEntry = entry;

    if (support != nullptr)
        support->refreshEditor();

    // The map takes an array of entries; the address of the one pointer serves as an array of
    // length 1.
    map->highlightEntries (&entry, 1, true);

    if (map->isShowingMorphLine())
    {
        map->setShowMorphLine (false);
        map->repaint();
    }

    navigator->showMarker (entry);
    list->setCurrentEntry (entry);
    bar->setPresetName (nameOf (*entry));
}

// Moves one step: the current entry goes on top of the forward history and the newest back entry
// is loaded. It bypasses stepTo, which would clear the forward history. The caller updates the
// buttons.
void CPresetBrowser::goBack()
{
    if (backHistory.isEmpty())
        return;

    if (currentEntry != nullptr)
        forwardHistory.add (currentEntry);

    loadPreset (backHistory.removeAndReturn (backHistory.size() - 1), false);
}

void CPresetBrowser::goForward()
{
    if (forwardHistory.isEmpty())
        return;

    if (currentEntry != nullptr)
        backHistory.add (currentEntry);

    loadPreset (forwardHistory.removeAndReturn (forwardHistory.size() - 1), false);
}

void CPresetBrowser::updateHistoryButtons()
{
    bar->setButtonEnabled (commands::back, ! backHistory.isEmpty());
    bar->setButtonEnabled (commands::forward, ! forwardHistory.isEmpty());
}

// Goes straight to loadPreset, so a recall adds nothing to the history and loads the entry even if
// it is already current.
void CPresetBrowser::recallSnapshot (int slot)
{
    if (snapshots[slot] != nullptr)
        loadPreset (snapshots[slot], false);
    else
        storeSnapshot (slot);
}

// Overwrites whatever the slot held. The bar's load button, the morph pad and the list's snapshot
// marks are brought up to date here, so a new way of storing should come through this method.
void CPresetBrowser::storeSnapshot (int slot)
{
    if (currentEntry == nullptr)
        return;

    snapshots[slot] = currentEntry;
    bar->showSnapshotButton (commands::snapshotCommands[slot], true);
    morpher->setSnapshot (currentEntry, slot);
    list->repaint();
}

// view must be the viewport, the list or the morph pad; any other component would hide all three.
void CPresetBrowser::showView (juce::Component& view)
{
    viewport->setVisible (&view == viewport.get());
    list->setVisible (&view == list.get());
    morpher->setVisible (&view == morpher.get());
}

// The slider is the one source of the zoom: changing it leads to sliderValueChanged, which moves
// the map. Stepping out from 1.0 asks for 0.0 and stops at 0.5; stepping in from there gives 1.5.
void CPresetBrowser::zoomTo (double value)
{
    zoomSlider->setValue (value, juce::sendNotificationAsync);
}

void CPresetBrowser::actionListenerCallback (const juce::String& command)
{
    if (command == commands::back || command == commands::forward)
    {
        if (command == commands::back)
            goBack();
        else
            goForward();

        // goBack and goForward do not touch the buttons, and both histories may have changed.
        updateHistoryButtons();
        return;
    }

    if (command == commands::zoomOut)     return zoomTo (zoomSlider->getValue() - 1.0);
    if (command == commands::zoomIn)      return zoomTo (zoomSlider->getValue() + 1.0);
    if (command == commands::actualSize)  return zoomTo (1.0);
    if (command == commands::fit)         return zoomTo (0.5);
    if (command == commands::showMap)     return showView (*viewport);
    if (command == commands::showList)    return showView (*list);

    if (command == commands::showMorpher)
    {
        if (countSnapshots() >= 2)
            showView (*morpher);
        else
            juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "Not Enough Snapshots",
                                                    "You have to take at least two snapshots before entering the morphing view",
                                                    "OK");
        return;
    }

    for (int slot = 0; slot < snapshotCount; ++slot)
    {
        if (command == commands::snapshotCommands[slot])
            return recallSnapshot (slot);

        if (command == commands::storeCommands[slot])
            return storeSnapshot (slot);
    }
}

void CPresetBrowser::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != typeFilter.get())
        return;

    // The map and the list get the same mask, so both show the same types.
    const int mask = typeFilter->getTypeMask();
    map->setTypeFilter (mask);
    list->setTypeMask (mask);
}

void CPresetBrowser::sliderValueChanged (juce::Slider* slider)
{
    if (slider != zoomSlider.get())
        return;

    // The point at the centre of the view stays there.
    const int oldSize = (int) ((float) CPresetMapComponent::mapSize * map->getZoom());
    const auto view = viewport->getViewArea();
    float cx = 0.5f, cy = 0.5f;

    // Without a size there is nothing to divide by, and the centre stays at the middle, 0.5.
    if (oldSize > 0)
    {
        cx = ((float) view.getX() + (float) view.getWidth() / 2.0f) / (float) oldSize;
        cy = ((float) view.getY() + (float) view.getHeight() / 2.0f) / (float) oldSize;
    }

    map->setZoom ((float) zoomSlider->getValue());
    const int newSize = (int) ((float) CPresetMapComponent::mapSize * map->getZoom());
    const auto place = [newSize] (float centre, int side)
    {
        const int position = (int) ((float) newSize * centre) - side / 2;
        // Limits the position to the map. With newSize 1024 and side 512, centre 0.5 gives 256,
        // while 0.9 gives 665 and is cut to 512. The lower bound comes last, so a map smaller than
        // the view lands at 0 and not at a negative position.
        return std::max (std::min (position, newSize - viewSide), 0);
    };

    viewport->setViewPosition (place (cx, view.getWidth()), place (cy, view.getHeight()));
}

void CPresetBrowser::buttonClicked (juce::Button* button)
{
    for (size_t i = 0; i < zoomButtons.size(); ++i)
        if (button == zoomButtons[i].get())
            actionListenerCallback (zoomButtonTable[i].command);
}

void CPresetBrowser::mapDataChanged()
{
    if (support != nullptr)
        support->closeMapWindow();
}

void CPresetBrowser::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

void CPresetBrowser::resized()
{
    // The right column is stacked without gaps: overview 30 to 158, slider to 182, buttons to 205,
    // then the filter.
    bar->setBounds (0, 0, 640, barHeight);
    const juce::Rectangle<int> place (0, barHeight, viewSide, viewSide);
    list->setBounds (place);
    morpher->setBounds (place);
    viewport->setBounds (place);
    navigator->setBounds (sideLeft, barHeight, sideWidth, sideWidth);
    zoomSlider->setBounds (sideLeft, 158, sideWidth, 24);

    for (size_t i = 0; i < zoomButtons.size(); ++i)
        zoomButtons[i]->setBounds (sideLeft + 32 * (int) i, 182, 34, 23);

    typeFilter->setBounds (sideLeft, 205, sideWidth, 336);
}

} // namespace vornix
