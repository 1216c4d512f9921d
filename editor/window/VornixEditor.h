#pragma once

#include "AEffGUIEditor.h"
#include "EditorOperations.h"
#include "ThreadDoor.h"
#include "vstgui.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace vornix {

class AFrame;
class CVornix;
class VornakGuiInterface;
class VornakInterface;
class VornakConnectionManager;
class VornakPanel;
class VornakToolbar;

/**
    The plug-in's editor: the window that a host opens and closes any number of times
    during the instance's life. While the window is open the editor owns everything behind
    it: the instrument and GUI interfaces, the cable connection model, the toolkit frame, the
    widget frame and the instrument panel, its root; closing lets all of it go.

    The window shows one of three pages: the top of the panel, its bottom, or all of it
    scrolled in a window whose height the user chooses; the page and that height are
    remembered in the preferences. The editor has no timer: the host's idle calls drive it.
    More than 50 ms after its last tick it runs a tick: the window's position for the
    cables, the widgets' redraw (more than 33 ms after the last one), the engine's idle and,
    on the second tick and every 42nd after it, the preset store's check for changes made
    by another running copy of the product. MIDI-learn requests are taken at every call.

    Threads: opening, closing, idle, keys and the wheel come from the host's user-interface
    thread. setParameter, showNoteOn and showNoteOff come from whatever thread changed the
    parameter or played the note (the audio thread among them); they are the editor's one
    door between threads (its ThreadDoor): on any other thread than the user-interface one
    they only record the change in a table that lives as long as the editor, and the next
    idle applies it. They never touch the window's objects from there, so the window may
    close at any moment while audio, automation and MIDI run.
*/
class VornixEditor : public AEffGUIEditor, public EditorOperations, public CControlListener
{
public:
    /** What the window shows; the numbers are the page preference's values. */
    enum class Page
    {
        top = 0,
        bottom = 1,
        /** The whole panel, scrolled, at the height the user chose. */
        all = 2
    };

    static constexpr int windowWidth = 920;
    /** The height of the top and bottom pages, and the remembered height's default. */
    static constexpr int pageHeight = 527;
    static constexpr int smallestHeight = 400;
    /** The whole panel with the toolbar above it. */
    static constexpr int largestHeight = 1120;
    /** What one press of a size button adds or takes away. */
    static constexpr int heightStep = 40;
    /** Where the top and whole pages and the bottom page are scrolled to. */
    static constexpr int topScroll = 35;
    static constexpr int bottomScroll = 551;
    /** The height the window is first made under the host that needs it. */
    static constexpr int hostSpecificHeight = 1120;
    static constexpr std::int64_t tickPeriodMs = 50;
    static constexpr std::int64_t redrawPeriodMs = 33;
    /** The store check waits this many ticks plus two between two runs. */
    static constexpr int storeQueryRestart = 40;

    /** Reads the remembered page and height; the window opens later. */
    explicit VornixEditor (CVornix& plugin);
    ~VornixEditor() override;

    //==============================================================================
    // The host's editor requests (user-interface thread)

    /** The window's rectangle: the frame's size while the window is open. */
    bool getRect (ERect** rect) override;
    /** Builds the window inside the host's window parent; always true. */
    bool open (void* parent) override;
    /** Remembers the page and height and lets the window go. */
    void close() override;
    void idle() override;
    /** A key for the widgets, or while a name is edited on the toolbar for its field. */
    bool onKeyDown (VstKeyCode& key) override;
    /** A wheel movement at the mouse's place; false without a window. */
    bool onWheel (float distance) override;

    // VSTGUIEditorInterface: a knob's or a slider's gesture, for the host's automation.
    void beginEdit (long index) override;
    void endEdit (long index) override;

    //==============================================================================
    // EditorOperations (any thread; see the class's note on threads)

    /** Passes the value (or, from 100000 on, the learn state of index - 100000) to the
        widgets; editorParam::kShowTop to kShowAll choose the page at the next idle,
        kIncreaseHeight and kDecreaseHeight change the height of the whole page. */
    void setParameter (int index, float value) override;
    void showNoteOn (int note) override;
    void showNoteOff (int note) override;
    /** The toolbar shows the selection's names and the instrument's edit mark again at the
        next idle. */
    void refreshPresetDisplay() override;
    /** The toolbar's channel menu shows the channel. */
    void setMidiChannel (int channel) override;
    /** The toolbar builds its menus again at the next idle. */
    void onPresetTreeChanged() override;
    /** The toolbar deletes the preset browser's window for good (at once on the
        user-interface thread, else at the next idle). */
    void closeSoundMapWindow() override;
    AEffEditor* getWindow() override { return this; }

    // CControlListener: the widget frame reports nothing the editor acts on.
    void valueChanged (CControl*) override {}

    //==============================================================================
    // The view state

    Page getPage() const noexcept { return page; }
    /** The window's height, the toolbar included. */
    int getHeight() const noexcept { return height; }
    /** The height of the whole page. */
    int getRememberedHeight() const noexcept { return rememberedHeight; }
    AFrame* getWidgetFrame() const noexcept { return widgetFrame; }
    VornakPanel* getPanel() const noexcept { return panel; }
    VornakToolbar* getToolbar() const noexcept { return toolbar; }

private:
    /** Reads the remembered height and page and sets the window's height from them. */
    void readViewPreferences();
    /** Makes the widget frame, the panel and the toolbar (nothing when they exist). */
    void createViews (int x, int y);
    /** Now, or at the next idle when deferred. */
    void setPage (Page newPage, bool deferred);
    /** Shows page newPage's height and scroll. */
    void showPage (Page newPage);
    void applyWindowHeight (int newHeight);
    /** The toolkit frame and the widget frame newHeight high (the toolbar included), and the
        host asked for the same window size. */
    void resizeWindow (int newHeight);
    void setScrollOffset (int offset);
    /** One press of a size button: the whole page, its height changed by delta within
        bounds. */
    void changeHeight (int delta);
    void tick (std::int64_t now);
    /** The toolbar hears what other threads asked of it. */
    void applyToolbarRequests();
    /** Remembers the page and lights its button. */
    void storePage();

    CVornix& plugin;
    /** Where changes from other threads wait for the window; it outlives every window. */
    ThreadDoor door;
    std::unique_ptr<VornakGuiInterface> gui;
    /** Made on the GUI interface, and let go before it. */
    std::unique_ptr<VornakInterface> instrument;
    /** Made on the instrument interface, and let go before it. */
    std::unique_ptr<VornakConnectionManager> connections;
    AFrame* widgetFrame = nullptr;
    VornakPanel* panel = nullptr;
    VornakToolbar* toolbar = nullptr;

    int tickCounter = 0;
    int height = pageHeight;
    int savedHeight = pageHeight;
    int rememberedHeight = pageHeight;
    Page page = Page::all;
    bool restoreHeight = false;
    bool opening = false;
    std::int64_t lastTick = 0;
    std::int64_t lastRedraw = 0;

    std::atomic<bool> closing { false };
    std::atomic<Page> pendingPage { Page::all };
    std::atomic<bool> pageRequest { false };
    /** Size-button presses from other threads: +1 larger, -1 smaller each. */
    std::atomic<int> pendingHeightSteps { 0 };
    /** What other threads asked of the toolbar. */
    std::atomic<bool> presetDisplayRequest { false };
    std::atomic<bool> menusRequest { false };
    std::atomic<bool> closeSoundMapRequest { false };
};

} // namespace vornix
