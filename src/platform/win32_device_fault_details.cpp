// What Windows can tell about a failed device call: its own text for the error code. It names
// no owner group and no holder of a COM port.

#include <windows.h>

#include "platform/device_fault_details.h"

void AddFaultDetails(SerialFault&) {}

std::string SystemErrorText(int os_error) {
    char text[512] = {};
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(os_error), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                       text, sizeof text, nullptr);
    std::string message(text, length);
    // The system's texts end in a line break and often a full stop.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(os_error) : message;
}
