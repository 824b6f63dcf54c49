// The lock keys' lights from the X keyboard extension, by the indicator names every XKB
// keymap carries. One display connection lives as long as the reader, as the status bar
// asks several times a second.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "platform/keyboard_indicators.h"

namespace {

struct CX_Indicator_Session {
    Display* display = nullptr;
    Atom caps = None;
    Atom num = None;
    Atom scroll = None;
};

bool IndicatorOn(const CX_Indicator_Session& session, Atom name) {
    Bool on = False;
    if (name == None ||
        !XkbGetNamedIndicator(session.display, name, nullptr, &on, nullptr, nullptr)) {
        return false;
    }
    return on != False;
}

}  // namespace

CKeyboard_Indicators::CKeyboard_Indicators() {
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    int reason = 0;
    Display* display = XkbOpenDisplay(nullptr, nullptr, nullptr, &major, &minor, &reason);
    if (display == nullptr) {
        return;
    }
    auto* session = new CX_Indicator_Session;
    session->display = display;
    session->caps = XInternAtom(display, "Caps Lock", True);
    session->num = XInternAtom(display, "Num Lock", True);
    session->scroll = XInternAtom(display, "Scroll Lock", True);
    session_ = session;
}

CKeyboard_Indicators::~CKeyboard_Indicators() {
    auto* session = static_cast<CX_Indicator_Session*>(session_);
    if (session != nullptr) {
        XCloseDisplay(session->display);
        delete session;
    }
}

KeyboardIndicatorState CKeyboard_Indicators::Read() const {
    const auto* session = static_cast<const CX_Indicator_Session*>(session_);
    if (session == nullptr) {
        return {};
    }
    return {IndicatorOn(*session, session->caps), IndicatorOn(*session, session->num),
            IndicatorOn(*session, session->scroll)};
}
