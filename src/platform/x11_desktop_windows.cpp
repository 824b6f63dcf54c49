// Desktop windows on X11: top-level windows are walked from the top of the stacking order,
// titles come from _NET_WM_NAME (UTF-8) or else WM_NAME, and a notice is a 32-bit
// ClientMessage of type KV_WINDOW_MESSAGE whose data holds the message number, wParam and
// lParam (always 0) in that order.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/desktop_windows.h"

namespace {

constexpr const char* kNoticeAtomName = "KV_WINDOW_MESSAGE";
// Titles are compared on their first bytes only, as a Windows title of 100 characters.
constexpr int kTitleLimit = 100;
// A window manager puts the client window inside a frame; look this deep for it.
constexpr int kClientSearchDepth = 3;

// Windows vanish between the walk and the request; such errors are expected and harmless.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}

// One connection for one operation, with the error handler swapped in for its lifetime.
class CX_Session {
public:
    CX_Session() : lock_(HandlerMutex()) {
        display_ = XOpenDisplay(nullptr);
        if (display_ != nullptr) {
            previous_handler_ = XSetErrorHandler(IgnoreXError);
        }
    }
    ~CX_Session() {
        if (display_ != nullptr) {
            XSync(display_, False);
            XCloseDisplay(display_);
            XSetErrorHandler(previous_handler_);
        }
    }
    CX_Session(const CX_Session&) = delete;
    CX_Session& operator=(const CX_Session&) = delete;

    Display* display() const { return display_; }

private:
    // The error handler is process-wide: one session at a time swaps it.
    static std::mutex& HandlerMutex() {
        static std::mutex mutex;
        return mutex;
    }

    std::lock_guard<std::mutex> lock_;
    Display* display_ = nullptr;
    XErrorHandler previous_handler_ = nullptr;
};

bool ReadTextProperty(Display* display, Window window, Atom property, Atom type,
                      std::string& text) {
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, window, property, 0, kTitleLimit, False, type,
                                          &actual_type, &actual_format, &count, &remaining, &data);
    const bool found = status == Success && data != nullptr && actual_format == 8;
    if (found) {
        text.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return found;
}

std::string WindowTitle(Display* display, Window window) {
    std::string title;
    const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (ReadTextProperty(display, window, net_wm_name, utf8, title) && !title.empty()) {
        return title;
    }
    title.clear();
    ReadTextProperty(display, window, XA_WM_NAME, AnyPropertyType, title);
    return title;
}

// WM_STATE of a client window: -1 when it has none (not a managed client).
long WmState(Display* display, Window window) {
    const Atom wm_state = XInternAtom(display, "WM_STATE", False);
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    long state = -1;
    if (XGetWindowProperty(display, window, wm_state, 0, 2, False, wm_state, &actual_type,
                           &actual_format, &count, &remaining, &data) == Success &&
        data != nullptr && actual_format == 32 && count > 0) {
        state = reinterpret_cast<const long*>(data)[0];
    }
    if (data != nullptr) {
        XFree(data);
    }
    return state;
}

std::vector<Window> Children(Display* display, Window window) {
    Window root_return = 0;
    Window parent_return = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    if (XQueryTree(display, window, &root_return, &parent_return, &children, &count) != 0 &&
        children != nullptr) {
        result.assign(children, children + count);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return result;
}

// The window that carries the title: the top-level window itself, or the client window that
// a window manager has put inside its frame.
Window ClientWindow(Display* display, Window window, int depth) {
    if (WmState(display, window) >= 0 || !WindowTitle(display, window).empty()) {
        return window;
    }
    if (depth == 0) {
        return None;
    }
    for (Window child : Children(display, window)) {
        const Window client = ClientWindow(display, child, depth - 1);
        if (client != None) {
            return client;
        }
    }
    return None;
}

// Shown on the desktop or minimised, as a Windows window with the visible style.
bool IsShown(Display* display, Window top_level, Window client) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, top_level, &attributes) == 0) {
        return false;
    }
    return attributes.map_state == IsViewable || WmState(display, client) == IconicState;
}

bool HasPrefix(const std::string& title, const std::vector<std::string>& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(), [&title](const std::string& prefix) {
        return !prefix.empty() && title.compare(0, prefix.size(), prefix) == 0;
    });
}

bool WindowExists(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0;
}

}  // namespace

std::vector<DesktopWindow> FindWindowsByTitlePrefix(const std::vector<std::string>& prefixes) {
    std::vector<DesktopWindow> found;
    CX_Session session;
    Display* display = session.display();
    if (display == nullptr) {
        return found;
    }
    std::vector<Window> top_levels = Children(display, DefaultRootWindow(display));
    // XQueryTree lists bottom to top; the walk goes from the top as on Windows.
    std::reverse(top_levels.begin(), top_levels.end());
    for (Window top_level : top_levels) {
        const Window client = ClientWindow(display, top_level, kClientSearchDepth);
        if (client == None || !IsShown(display, top_level, client)) {
            continue;
        }
        const std::string title = WindowTitle(display, client);
        if (!title.empty() && HasPrefix(title, prefixes)) {
            found.push_back(client);
        }
    }
    return found;
}

bool PostWindowNotice(DesktopWindow window, uint32_t message, uint32_t wparam) {
    CX_Session session;
    Display* display = session.display();
    if (display == nullptr || !WindowExists(display, window)) {
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, kNoticeAtomName, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(message);
    event.xclient.data.l[1] = static_cast<long>(wparam);
    event.xclient.data.l[2] = 0;  // lParam
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return sent != 0;
}

bool RaiseWindow(DesktopWindow window) {
    CX_Session session;
    Display* display = session.display();
    if (display == nullptr || !WindowExists(display, window)) {
        return false;
    }
    // Mapping a minimised client restores it (ICCCM); the request to the window manager
    // then activates it, and the raise covers a desktop without a window manager.
    XMapRaised(display, window);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // source: a pager or other direct user request
    event.xclient.data.l[1] = CurrentTime;
    const Window root = DefaultRootWindow(display);
    XSendEvent(display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display, False);
    return true;
}
