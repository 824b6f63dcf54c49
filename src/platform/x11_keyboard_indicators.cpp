// The lock keys' lights from the X keyboard extension, by the indicator names every XKB
// keymap carries. The reader asks the server once, then follows its indicator state-change
// events on a display connection of its own, so nothing is asked while the lights stay as they
// are.

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include "platform/keyboard_indicators.h"

namespace {

struct CX_Indicator_Session {
    Display* display = nullptr;
    int event_base = 0;
    unsigned int caps = 0;  // the indicator's bit, 0 when the keymap has no such indicator
    unsigned int num = 0;
    unsigned int scroll = 0;
    unsigned int lights = 0;  // the state of every indicator, one bit each
};

unsigned int IndicatorBit(Display* display, const char* name) {
    const Atom atom = XInternAtom(display, name, True);
    int index = -1;
    if (atom == None || !XkbGetNamedIndicator(display, atom, &index, nullptr, nullptr, nullptr) ||
        index < 0 || index >= XkbNumIndicators) {
        return 0;
    }
    return 1u << index;
}

// Takes every event the server has sent, keeping the last indicator state reported.
void TakeEvents(CX_Indicator_Session& session) {
    while (XPending(session.display) > 0) {
        XEvent event;
        XNextEvent(session.display, &event);
        if (event.type != session.event_base) {
            continue;
        }
        const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
        if (xkb.any.xkb_type == XkbIndicatorStateNotify) {
            session.lights = xkb.indicators.state;
        }
    }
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
    int opcode = 0;
    int error_base = 0;
    XkbQueryExtension(display, &opcode, &session->event_base, &error_base, &major, &minor);
    session->caps = IndicatorBit(display, "Caps Lock");
    session->num = IndicatorBit(display, "Num Lock");
    session->scroll = IndicatorBit(display, "Scroll Lock");
    // Selected before the state is asked, so that no change falls between the two.
    XkbSelectEvents(display, XkbUseCoreKbd, XkbIndicatorStateNotifyMask,
                    XkbIndicatorStateNotifyMask);
    unsigned int state = 0;
    XkbGetIndicatorState(display, XkbUseCoreKbd, &state);
    session->lights = state;
    TakeEvents(*session);
    session_ = session;
    change_descriptor_ = ConnectionNumber(display);
}

CKeyboard_Indicators::~CKeyboard_Indicators() {
    auto* session = static_cast<CX_Indicator_Session*>(session_);
    if (session != nullptr) {
        XCloseDisplay(session->display);
        delete session;
    }
}

KeyboardIndicatorState CKeyboard_Indicators::Read() const {
    auto* session = static_cast<CX_Indicator_Session*>(session_);
    if (session == nullptr) {
        return {};
    }
    TakeEvents(*session);
    return {(session->lights & session->caps) != 0, (session->lights & session->num) != 0,
            (session->lights & session->scroll) != 0};
}
