/*
 * Gives a plug-in's editor a host view on X11, around a window that the caller made and keeps
 * owning. It holds its own display connection for its whole life, used to carry out resize
 * requests.
 */
#pragma once

#include "HostViewContainer.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

#include <string>

namespace vornix::test {

/** The host's view: a window of the host, resized when the plug-in asks. */
class X11ViewContainer : public aaxhost::HostViewContainer
{
public:
    X11ViewContainer (const std::string& displayName, void* window) : display (XOpenDisplay (displayName.c_str()))
    {
        // The window's id travels in the pointer; SetViewSize casts it back.
        type = AAX_eViewContainer_Type_HWND;
        nativeWindow = window;
        if (display == nullptr)
            ADD_FAILURE() << "the host's view finds no display " << displayName;
    }

    ~X11ViewContainer()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    // A copy would close the same display twice.
    X11ViewContainer (const X11ViewContainer&) = delete;
    X11ViewContainer& operator= (const X11ViewContainer&) = delete;

    AAX_Result SetViewSize (AAX_Point& size) override
    {
        HostViewContainer::SetViewSize (size);
        if (display == nullptr)
            return AAX_ERROR_NULL_OBJECT;
        XResizeWindow (display, reinterpret_cast<Window> (nativeWindow), static_cast<unsigned> (size.horz), static_cast<unsigned> (size.vert));
        // Waits until the server has handled the resize; False keeps queued events.
        XSync (display, False);
        return AAX_SUCCESS;
    }

private:
    Display* display;
};

} // namespace vornix::test
