#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>
#include <string>

namespace vornix::test {

/** The title of a window as a window manager reads it: _NET_WM_NAME, else WM_NAME; nothing
    when it has neither (or is gone). */
inline std::optional<std::string> windowTitle (Display* d, Window w)
{
    const Atom netName = XInternAtom (d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom (d, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &left, &data) == Success)
    {
        std::optional<std::string> title;

        if (type == utf8 && data != nullptr)
            title = std::string (reinterpret_cast<char*> (data), count);

        if (data != nullptr)
            XFree (data);

        if (title)
            return title;
    }

    // WM_NAME may be STRING or UTF8_STRING: the titles looked for are plain ASCII either way.
    XTextProperty property {};

    if (XGetWMName (d, w, &property) == 0 || property.value == nullptr)
        return std::nullopt;

    std::string title (reinterpret_cast<char*> (property.value), property.nitems);
    XFree (property.value);
    return title;
}

} // namespace vornix::test
