#pragma once

#include "PendingChanges.h"
#include "UserInterfaceThread.h"

namespace vornix {

class VornakGuiInterface;

/**
    The editor's one door between threads. The plug-in tells the editor of parameter
    values, learn states and played notes on whatever thread made them: the host's audio
    thread, the preset map's worker, or the user-interface thread. What comes on the
    user-interface thread passes to the GUI interface at once; what comes on any other
    thread is only recorded in the pending changes (no lock, no allocation), and the
    editor's idle hands it to the GUI interface on the user-interface thread. Nothing
    behind the door (the GUI interface, its receptors, the widgets) is ever reached from
    another thread, so the window may open and close while audio, automation and MIDI run.

    The door lives as long as the editor, so a change that arrives while the window closes
    always finds its table; the GUI interface it passes to lives only while the window is
    open.
*/
class ThreadDoor : private PendingChanges::Receiver
{
public:
    ThreadDoor() = default;
    ThreadDoor (const ThreadDoor&) = delete;
    ThreadDoor& operator= (const ThreadDoor&) = delete;

    /** The editor's user-interface thread, which the GUI interface checks its callers
        against. */
    const UserInterfaceThread& getUserInterfaceThread() const noexcept { return userInterfaceThread; }
    /** The calling thread becomes the user-interface thread (the window's opening). */
    void adoptCallingThread() noexcept { userInterfaceThread.adoptCallingThread(); }
    bool isUserInterfaceThread() const noexcept { return userInterfaceThread.isCurrent(); }

    /** The GUI interface that hears what passes; null while the window is closed.
        User-interface thread. */
    void setGuiInterface (VornakGuiInterface* newGui) noexcept { gui = newGui; }

    //==============================================================================
    // Any thread

    /** A parameter's new value. On the user-interface thread it also supersedes an older
        value that another thread recorded for the index; while the window is closed it
        reaches nobody (the next window reads the values when it builds its widgets). */
    void passValue (int index, float value);
    /** The MIDI-learn state of a parameter. */
    void passLearnState (int index, float state);
    /** A key of the on-screen keyboard lit or released. */
    void passNote (int note, bool lit);

    //==============================================================================
    // User-interface thread

    /** Hands what other threads recorded since the last call to the GUI interface: the
        newest value and learn state of each index in index order, then the keys in note
        order. Nothing is taken while no GUI interface is set. */
    void applyPending();

private:
    // PendingChanges::Receiver
    void pendingValue (int index, float value) override;
    void pendingLearnState (int index, float state) override;
    void pendingKey (int note, bool lit) override;

    UserInterfaceThread userInterfaceThread;
    PendingChanges pending;
    VornakGuiInterface* gui = nullptr;
};

} // namespace vornix
