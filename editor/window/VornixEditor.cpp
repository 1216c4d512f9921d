/*
 * Builds the editor window when the host opens it, drives it from the host's idle calls and takes
 * it down on close, keeping the chosen page and height in the preferences. Values, learn states
 * and notes go through the ThreadDoor to the widgets, while page changes, size steps from other
 * threads and toolbar requests wait in atomics until idle or its tick takes them. open makes the
 * GUI interface, the instrument interface and the connection model in that order, then the views
 * that use them; close lets them go in reverse. page, height and rememberedHeight outlast the
 * window.
 */
#include "VornixEditor.h"

#include "AFrame.h"
#include "BitmapCache.h"
#include "CVornix.h"
#include "ControlManager.h"
#include "EditorParameters.h"
#include "PresetManager.h"
#include "VornakConnectionManager.h"
#include "VornakGuiInterface.h"
#include "VornakInterface.h"
#include "VornakPanel.h"
#include "VornakToolbar.h"
#include "WidgetClock.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vornix {

// The header only forward-declares VornakPanel and so repeats its sizes as plain numbers. A panel
// of another size stops the build here until windowWidth and largestHeight follow.
static_assert (VornixEditor::windowWidth == VornakPanel::panelWidth);
static_assert (VornixEditor::largestHeight == VornakPanel::panelHeight + VornakPanel::toolbarHeight);

namespace {

/** The toolbar's picture: the rows above the panel in the first skin's picture. */
constexpr long kToolbarPicture = 1000;

/** The height of the whole page as remembered: a height outside the window's bounds is brought
    within them, anything that is no number gives the default. */
int readRememberedHeight (Preferences& preferences)
{
    // The limits passed below accept the whole int range, so a number out of bounds reaches the
    // clamp instead of being replaced by the default.
    const PreferenceKey& key = preferenceKeys::windowHeight;
    const int stored = preferences.getCheckedIntValue (key.name, key.defaultValue, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max());
    return std::clamp (stored, key.lowest, key.highest);
}

} // namespace

VornixEditor::VornixEditor (CVornix& instrument)
    : AEffGUIEditor (&instrument), plugin (instrument)
{
    // The rectangle is filled before a window exists, because getRect hands it out as it stands
    // while there is no frame.
    readViewPreferences();
    rect.top = 0;
    rect.left = 0;
    rect.bottom = (short) height;
    rect.right = (short) windowWidth;
    bitmapCache::addUser();
}

VornixEditor::~VornixEditor()
{
    if (frame != nullptr)
        VornixEditor::close();
    bitmapCache::removeUser();
}

void VornixEditor::readViewPreferences()
{
    Preferences& preferences = plugin.getPreferences();
    rememberedHeight = readRememberedHeight (preferences);
    page = (Page) preferences.getCheckedIntValue (preferenceKeys::page);
    height = page == Page::all ? rememberedHeight : pageHeight;
    // Under this host the window is first made 1120 px high. The height meant for the page moves
    // to savedHeight, open puts it back, and the first idle applies it once more. As height is
    // worked out afresh above, savedHeight does not pick up the 1120 set by an earlier run.
    if (plugin.isHostFXpansion())
    {
        savedHeight = height;
        height = hostSpecificHeight;
    }
}

//==============================================================================
bool VornixEditor::getRect (ERect** answer)
{
    CRect size;
    if (frame != nullptr && frame->getSize (&size))
    {
        rect.top = (short) size.top;
        rect.left = (short) size.left;
        rect.bottom = (short) size.bottom;
        rect.right = (short) size.right;
    }
    return AEffGUIEditor::getRect (answer);
}

bool VornixEditor::open (void* parent)
{
    // A call that arrives while open is still running builds nothing; otherwise it would close the
    // half-built window under the first call.
    if (opening)
        return true;
    // A host that opens the editor again without closing it gets one window, not two.
    if (frame != nullptr)
        close();
    opening = true;
    AEffGUIEditor::open (parent);
    door.adoptCallingThread();

    if (gui == nullptr)
        gui = std::make_unique<VornakGuiInterface> (door.getUserInterfaceThread());
    if (instrument == nullptr)
        instrument = std::make_unique<VornakInterface> (plugin, *gui, *this);
    if (connections == nullptr)
        connections = std::make_unique<VornakConnectionManager> (instrument.get());
    // The objects are linked only once all three stand. The door gets the GUI interface last, and
    // close takes it back before gui goes.
    instrument->setConnectionManager (connections.get());
    gui->setInstrumentInterface (instrument.get());
    door.setGuiInterface (gui.get());

    VstInt32 x = 0, y = 0;
    plugin.getWindowPosition (x, y);
    readViewPreferences();

    frame = new CFrame (CRect (x, y, x + windowWidth, y + height), parent, this);
    createViews (x, y);
    frame->addView (widgetFrame);
    frame->addView (toolbar);

    Preferences& preferences = plugin.getPreferences();
    setParameter (editorParam::kSkin, (float) preferences.getCheckedIntValue (preferenceKeys::skin));

    if (plugin.isHostFXpansion())
    {
        restoreHeight = true;
        height = savedHeight;
    }
    showPage (page);
    storePage();
    // A host may look for the window among its own window's children as soon as this
    // returns (and keep what it finds): it is there, mapped and at its size by then.
    frame->synchronise();

    opening = false;
    return true;
}

void VornixEditor::createViews (int x, int y)
{
    if (widgetFrame != nullptr)
        return;
    // The widget frame begins below the strip that the toolbar fills. setRoot gives the panel to
    // the widget frame, so panel is a borrowed pointer that close sets to null without deleting.
    widgetFrame = new AFrame (CRect (x, y + VornakPanel::toolbarHeight, x + windowWidth, y + height), this, 0, CPoint (0, 0),
                              frame, instrument.get());
    panel = new VornakPanel (instrument.get(), gui.get(), plugin.getPreferences());
    widgetFrame->setRoot (panel);
    widgetFrame->setScrollable (true);
    panel->loadSkin();
    toolbar = new VornakToolbar (CRect (x, y, x + windowWidth, y + VornakPanel::toolbarHeight), frame,
                                 getCachedBitmap (kToolbarPicture), instrument.get(), gui.get());
}

void VornixEditor::close()
{
    // From here on values, notes and idle calls are turned away, as the objects they would reach
    // are about to go. The flag is lowered at the end because the same editor can be opened again.
    closing.store (true, std::memory_order_relaxed);
    Preferences& preferences = plugin.getPreferences();
    if (panel != nullptr)
    {
        preferences.setIntValue (preferenceKeys::windowHeight.name, rememberedHeight);
        storePage();
    }
    if (widgetFrame != nullptr)
    {
        widgetFrame->detach();
        // The toolbar and the widgets leave the GUI interface while it still stands.
        frame->removeView (toolbar, true);
        toolbar = nullptr;
        frame->removeView (widgetFrame, true);
        widgetFrame = nullptr;
        panel = nullptr;
        // The door outlives the window, so it must drop its pointer before gui is deleted.
        door.setGuiInterface (nullptr);
        connections = nullptr;
        instrument = nullptr;
        gui = nullptr;
    }
    // Lets the toolkit frame go, and JUCE's messages back to the plug-in's own thread.
    AEffGUIEditor::close();
    closing.store (false, std::memory_order_relaxed);
}

//==============================================================================
void VornixEditor::setPage (Page newPage, bool deferred)
{
    if (deferred)
    {
        // The page is written before the request is raised with release order, and idle takes the
        // request with acquire order before it reads the page, so a request is not seen without
        // its page. Of several requests before one idle, the last page wins.
        pendingPage.store (newPage, std::memory_order_relaxed);
        pageRequest.store (true, std::memory_order_release);
        return;
    }
    page = newPage;
    if (widgetFrame != nullptr)
        showPage (newPage);
    storePage();
}

void VornixEditor::showPage (Page newPage)
{
    // The height must come before the scroll, which is limited by what the window leaves hidden.
    // At 527 px the limit is 1120 - 527 = 593, so the bottom page's 551 fits; in a window still
    // 1120 px high the limit would be 0 and the page would stay at the top.
    switch (newPage)
    {
        case Page::top:
            applyWindowHeight (pageHeight);
            setScrollOffset (topScroll);
            break;
        case Page::bottom:
            applyWindowHeight (pageHeight);
            setScrollOffset (bottomScroll);
            break;
        case Page::all:
            applyWindowHeight (rememberedHeight);
            setScrollOffset (topScroll);
            break;
    }
}

void VornixEditor::resizeWindow (int newHeight)
{
    // setFrameSize gives the widget frame the full window height, so setVisibleHeight has to
    // follow it to take the toolbar's share off again. Callers make sure that widgetFrame exists.
    widgetFrame->setFrameSize (windowWidth, newHeight);
    instrument->requestWindowSize (windowWidth, newHeight);
    widgetFrame->setVisibleHeight (newHeight - VornakPanel::toolbarHeight);
}

void VornixEditor::applyWindowHeight (int newHeight)
{
    if (widgetFrame != nullptr)
    {
        height = newHeight;
        resizeWindow (newHeight);
        if (panel != nullptr)
        {
            // A taller window hides less of the panel, so an old offset may lie too far down.
            // Going from 527 to 800 px lowers the limit from 593 to 320, and a scroll of 551 is
            // pulled back to 320.
            const int lowest = VornakPanel::panelHeight - newHeight + VornakPanel::toolbarHeight;
            widgetFrame->setScrollOffset (std::max (0, std::min (widgetFrame->getScrollOffset(), lowest)));
        }
        widgetFrame->setDirty (true);
    }
    // Stores the user's own height and not newHeight, or showing the top or bottom page would
    // replace it with 527.
    plugin.getPreferences().setIntValue (preferenceKeys::windowHeight.name, rememberedHeight);
}

void VornixEditor::setScrollOffset (int offset)
{
    if (widgetFrame != nullptr)
        widgetFrame->setScrollOffset (offset);
}

void VornixEditor::changeHeight (int delta)
{
    // A size step first shows the whole page from its top at the remembered height, then changes
    // that height. With 1100 remembered, a step of +40 is held at 1120. Without a window the new
    // height is still remembered for the next one.
    page = Page::all;
    if (widgetFrame != nullptr)
    {
        applyWindowHeight (rememberedHeight);
        setScrollOffset (topScroll);
    }
    storePage();
    rememberedHeight = std::clamp (rememberedHeight + delta, smallestHeight, largestHeight);
    applyWindowHeight (rememberedHeight);
}

void VornixEditor::storePage()
{
    plugin.getPreferences().setIntValue (preferenceKeys::page.name, (int) page);
    if (toolbar != nullptr)
        toolbar->selectPageButton ((int) page);
}

//==============================================================================
void VornixEditor::setParameter (int index, float value)
{
    if (closing.load (std::memory_order_relaxed))
        return;

    // Indexes from the offset on carry a learn state: with an offset of 100000, index 100005
    // passes the state of parameter 5.
    if (index >= editorParam::kLearnStateOffset)
        door.passLearnState (index - editorParam::kLearnStateOffset, value);
    else
        door.passValue (index, value);

    switch (index)
    {
        case editorParam::kShowTop:
        case editorParam::kShowBottom:
        case editorParam::kShowAll:
            // The subtraction relies on the three parameters being numbered in the order of Page.
            // The change is deferred on the user-interface thread too, so the window is not
            // resized inside this call.
            setPage ((Page) (index - editorParam::kShowTop), true);
            break;
        case editorParam::kIncreaseHeight:
        case editorParam::kDecreaseHeight:
        {
            // Presses from other threads are summed, so three quick ones give three steps, while
            // one larger and one smaller press before the same idle cancel out.
            const int step = index == editorParam::kIncreaseHeight ? 1 : -1;
            // The window is resized on the user-interface thread only.
            if (door.isUserInterfaceThread())
                changeHeight (step * heightStep);
            else
                pendingHeightSteps.fetch_add (step, std::memory_order_relaxed);
            break;
        }
        default:
            break;
    }
}

void VornixEditor::refreshPresetDisplay()
{
    presetDisplayRequest.store (true, std::memory_order_relaxed);
}

void VornixEditor::setMidiChannel (int channel)
{
    if (! closing.load (std::memory_order_relaxed))
        door.passValue (param::kMidiChannel, (float) channel);
}

void VornixEditor::onPresetTreeChanged()
{
    menusRequest.store (true, std::memory_order_relaxed);
}

void VornixEditor::closeSoundMapWindow()
{
    // The browser asks for this from a message of the user-interface thread, with nothing
    // of it on the stack: the window may go at once.
    if (toolbar != nullptr && door.isUserInterfaceThread() && ! closing.load (std::memory_order_relaxed))
        toolbar->closeSoundMapWindow();
    else
        closeSoundMapRequest.store (true, std::memory_order_relaxed);
}

void VornixEditor::applyToolbarRequests()
{
    // Each request is lowered before it is carried out, so one raised meanwhile stays for the next
    // tick. Several raised between two ticks are answered once.
    if (presetDisplayRequest.exchange (false, std::memory_order_relaxed) && toolbar != nullptr)
        toolbar->refreshPresetDisplay();
    if (menusRequest.exchange (false, std::memory_order_relaxed) && toolbar != nullptr)
        toolbar->rebuildMenusLater();
    if (closeSoundMapRequest.exchange (false, std::memory_order_relaxed) && toolbar != nullptr)
        toolbar->closeSoundMapWindow();
}

void VornixEditor::showNoteOn (int note)
{
    if (! closing.load (std::memory_order_relaxed))
        door.passNote (note, true);
}

void VornixEditor::showNoteOff (int note)
{
    if (! closing.load (std::memory_order_relaxed))
        door.passNote (note, false);
}

//==============================================================================
void VornixEditor::idle()
{
    if (closing.load (std::memory_order_relaxed))
        return;

    if (restoreHeight)
    {
        if (panel != nullptr)
            resizeWindow (height);
        setScrollOffset (page == Page::bottom ? bottomScroll : topScroll);
        restoreHeight = false;
    }
    // The page request goes before the size steps. A step switches to the whole page, so it
    // prevails when both wait for the same idle.
    if (pageRequest.exchange (false, std::memory_order_acquire))
        setPage (pendingPage.load (std::memory_order_relaxed), false);
    for (int steps = pendingHeightSteps.exchange (0, std::memory_order_relaxed); steps != 0; steps -= steps > 0 ? 1 : -1)
        changeHeight (steps > 0 ? heightStep : -heightStep);

    const std::int64_t now = getWidgetTimeMs();
    if (now - lastTick > tickPeriodMs)
        tick (now);

    if (instrument != nullptr)
        instrument->getControlManager().processAssignmentRequests();
}

void VornixEditor::tick (std::int64_t now)
{
    const bool redraw = now - lastRedraw > redrawPeriodMs;
    if (widgetFrame != nullptr)
    {
        CPoint mouse;
        frame->getCurrentMouseLocation (mouse);
        CCoord x = 0, y = 0;
        if (frame->getPosition (x, y))
            widgetFrame->notifyWindowPosition ((int) x, (int) y);
        if (redraw)
        {
            // The widgets hear what other threads told the editor before they are drawn.
            door.applyPending();
            widgetFrame->idleAt ((int) mouse.h, (int) mouse.v);
        }
    }
    if (toolbar != nullptr)
    {
        applyToolbarRequests();
        toolbar->idle();
    }
    AEffGUIEditor::idle();
    plugin.idleEngine();

    // The counter is tested before it is lowered. It starts at 0, so the first tick leaves -1 and
    // the second runs the check and sets 40; the next 41 ticks count down to -1 and the 42nd runs
    // it again.
    if (tickCounter-- < 0)
    {
        if (PresetManager* store = plugin.getPresetManager())
            store->reloadIfModifiedElsewhere();
        tickCounter = storeQueryRestart;
    }
    // now was read before the tick's work, so the time spent on that work counts towards the next
    // period.
    lastTick = now;
    if (redraw)
        lastRedraw = now;
}

//==============================================================================
bool VornixEditor::onKeyDown (VstKeyCode& key)
{
    if (closing.load (std::memory_order_relaxed) || widgetFrame == nullptr)
        return false;
    // While a name is edited on the toolbar the keys are its field's, not the keyboard's:
    // the host may hand them on from a window of its own that kept the X keyboard.
    if (toolbar != nullptr && toolbar->isEditingName())
        return AEffGUIEditor::onKeyDown (key);
    // The const view picks the overload that returns bool. The other one returns -1 for an unused
    // key, which would turn into true here.
    return widgetFrame->onKeyDown (std::as_const (key));
}

bool VornixEditor::onWheel (float distance)
{
    if (frame == nullptr)
        return false;
    CPoint where;
    frame->getCurrentMouseLocation (where);
    return frame->onWheel (where, distance, frame->getCurrentMouseButtons());
}

void VornixEditor::beginEdit (long index)
{
    plugin.beginEdit ((VstInt32) index);
}

void VornixEditor::endEdit (long index)
{
    plugin.endEdit ((VstInt32) index);
}

} // namespace vornix
