// Top-level windows of the Windows desktop, found by title and told with posted messages.

#include <windows.h>

#include "platform/desktop_windows.h"

namespace {

// The longest title that is compared.
constexpr int kTitleRoom = 100;

struct CSearch {
    const std::vector<std::string>* prefixes;
    std::vector<DesktopWindow> found;
};

// Called by EnumWindows once for each top-level window, with the CSearch as its context; it always
// returns TRUE, so the enumeration goes on to the last window.
BOOL CALLBACK Visit(HWND window, LPARAM context) {
    CSearch& search = *reinterpret_cast<CSearch*>(context);
    if (!IsWindowVisible(window)) {
        return TRUE;
    }
    // GetWindowTextA cuts a longer title to kTitleRoom characters, so a prefix longer than 100
    // characters never matches.
    char title[kTitleRoom + 1] = {};
    const int length = GetWindowTextA(window, title, sizeof title);
    if (length <= 0) {
        return TRUE;
    }
    const std::string text(title, static_cast<std::size_t>(length));
    // An empty prefix is skipped because it would match every titled window; the break lists a
    // window that matches several prefixes only once.
    for (const std::string& prefix : *search.prefixes) {
        if (!prefix.empty() && text.rfind(prefix, 0) == 0) {
            search.found.push_back(reinterpret_cast<DesktopWindow>(window));
            break;
        }
    }
    return TRUE;
}

HWND Handle(DesktopWindow window) {
    return reinterpret_cast<HWND>(window);
}

}  // namespace

std::vector<DesktopWindow> FindWindowsByTitlePrefix(const std::vector<std::string>& prefixes) {
    CSearch search{&prefixes, {}};
    EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// IsWindow catches a window that closed after it was found.
bool PostWindowNotice(DesktopWindow window, uint32_t message, uint32_t wparam) {
    return IsWindow(Handle(window)) && PostMessageA(Handle(window), message, wparam, 0) != 0;
}

bool RaiseWindow(DesktopWindow window) {
    const HWND handle = Handle(window);
    if (!IsWindow(handle)) {
        return false;
    }
    // A minimized window is restored before it is brought to the front.
    if (IsIconic(handle)) {
        ShowWindow(handle, SW_RESTORE);
    }
    return SetForegroundWindow(handle) != 0;
}
