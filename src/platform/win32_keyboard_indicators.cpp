// The lock keys' lights on Windows: the toggle state of each lock key.

#include <windows.h>

#include "platform/keyboard_indicators.h"

namespace {

bool Toggled(int key) {
    return (GetKeyState(key) & 1) != 0;
}

}  // namespace

// Every Windows session can tell; the desktop window stands for it.
CKeyboard_Indicators::CKeyboard_Indicators() : session_(GetDesktopWindow()) {}

CKeyboard_Indicators::~CKeyboard_Indicators() = default;

KeyboardIndicatorState CKeyboard_Indicators::Read() const {
    return {Toggled(VK_CAPITAL), Toggled(VK_NUMLOCK), Toggled(VK_SCROLL)};
}
